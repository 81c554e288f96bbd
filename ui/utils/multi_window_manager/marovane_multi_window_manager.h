#pragma once

#include <QJsonValue>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <set>
#include <vector>

#include "consts/window_kinds.h"

namespace marovane::ui {

class WindowContext;
class MultiWindowPlugin;

// What a call to another window came back with. No `reply` means that no window was called;
// a reply of nothing is an undefined value.
struct MultiWindowCallResult {
  std::optional<QJsonValue> reply;
};

// The other remote window's coordinates as it reports them for "remote_window_coords".
struct RemoteWindowCoords {
  QRectF windowRect;
  QJsonValue canvas;
  QJsonValue cursor;
  QRectF remoteRect;
  static std::optional<RemoteWindowCoords> fromJson(const QJsonValue& json);
};

// The registry of a window's sub-windows by kind, and the one way to open a session window,
// to call another window and to close every sub-window at the end. One per window, made on
// first use through the window's context; only the main window's instance holds ids.
class MarovaneMultiWindowManager {
 public:
  using ActiveWindowListener = std::function<QCoro::Task<void>()>;

  MarovaneMultiWindowManager(WindowContext& context, MultiWindowPlugin& plugin);

  QCoro::Task<MultiWindowCallResult> call(WindowType type, QString method, QJsonValue arguments);

  QCoro::Task<MultiWindowCallResult> newRemoteDesktop(QString remoteId, bool forceRelay, QString loginMethod,
                                                      std::optional<QString> password,
                                                      std::optional<bool> isSharedPassword = std::nullopt,
                                                      std::optional<QString> switchUuid = std::nullopt);
  QCoro::Task<MultiWindowCallResult> newFileTransfer(QString remoteId, bool forceRelay, QString loginMethod,
                                                     std::optional<QString> password,
                                                     std::optional<bool> isSharedPassword = std::nullopt,
                                                     std::optional<QString> connToken = std::nullopt);
  QCoro::Task<MultiWindowCallResult> newViewCamera(QString remoteId, bool forceRelay, QString loginMethod,
                                                   std::optional<QString> password,
                                                   std::optional<bool> isSharedPassword = std::nullopt,
                                                   std::optional<QString> connToken = std::nullopt);
  QCoro::Task<MultiWindowCallResult> newPortForward(QString remoteId, bool isRDP, bool forceRelay, QString loginMethod,
                                                    std::optional<QString> password,
                                                    std::optional<bool> isSharedPassword = std::nullopt,
                                                    std::optional<QString> connToken = std::nullopt);
  QCoro::Task<MultiWindowCallResult> newTerminal(QString remoteId, bool forceRelay, QString loginMethod,
                                                 std::optional<QString> password,
                                                 std::optional<bool> isSharedPassword = std::nullopt,
                                                 std::optional<QString> connToken = std::nullopt);

  QCoro::Task<void> openMonitorSession(int tabWindowId, QString peerId, int display, int displayCount,
                                       std::optional<QRectF> screenRect, int windowTypeIndex);
  QCoro::Task<void> moveTabToNewWindow(int windowId, QString peerId, QString sessionId, WindowType type);

  // Main window: the JSON texts of the other shown remote windows' coordinates.
  QCoro::Task<std::vector<QString>> getOtherRemoteWindowCoords(int windowId);
  // Sub-window: asks the main window for the other remote windows' coordinates.
  QCoro::Task<std::vector<RemoteWindowCoords>> getOtherRemoteWindowCoordsFromMain();

  QCoro::Task<void> registerActiveWindow(int windowId);
  QCoro::Task<void> unregisterActiveWindow(int windowId);
  void registerActiveWindowListener(ActiveWindowListener listener);

  QCoro::Task<void> closeAllSubWindows();
  void clearWindowType(WindowType type);
  std::vector<int> findWindowsByType(WindowType type) const;

  const std::set<int>& activeWindows() const { return activeWindows_; }
  const std::set<int>& inactiveWindows() const { return inactiveWindows_; }

  MultiWindowPlugin& plugin() { return plugin_; }

 private:
  // (Private helpers are the implementation's: newSession, _newSession, newSessionWindow,
  // _closeWindows, running the listeners.)
  QCoro::Task<MultiWindowCallResult> newSession(WindowType type, QString method, QString remoteId,
                                                QString argumentsJson);
  QCoro::Task<MultiWindowCallResult> newSessionInWindow(bool openInTabs, WindowType type, QString method,
                                                        QString remoteId, QString argumentsJson,
                                                        std::optional<QRectF> screenRect);
  QCoro::Task<int> newSessionWindow(WindowType type, QString remoteId, QString argumentsJson, bool withScreenRect);
  QCoro::Task<void> closeWindows(WindowType type);
  QCoro::Task<void> runActiveWindowListeners();
  // Asks the kind's windows in order; true once one of them holds the peer (and came forward).
  QCoro::Task<bool> anyWindowAnswersTrue(std::vector<int> windowIds, QString method, QJsonValue arguments);
  bool openInTabs(WindowType type);
  QString windowTitle(WindowType type, const QString& remoteId);
  // Null for Main and Unknown, which keep no list.
  std::vector<int>* windowList(WindowType type);
  int ownWindowId() const;

  WindowContext& context_;
  MultiWindowPlugin& plugin_;
  std::set<int> activeWindows_;
  std::set<int> inactiveWindows_;
  std::vector<ActiveWindowListener> activeWindowListeners_;
  std::vector<int> remoteDesktopWindows_;
  std::vector<int> fileTransferWindows_;
  std::vector<int> viewCameraWindows_;
  std::vector<int> portForwardWindows_;
  std::vector<int> terminalWindows_;
};

// Brings a window forward and registers it active: the main window when no id is given,
// otherwise that sub-window (which tells the main window "show").
QCoro::Task<void> windowOnTop(WindowContext& context, std::optional<int> windowId = std::nullopt);

// The main window's active-window listener: when no window is shown any more, closes every
// sub-window and the main window and ends the process through the host.
QCoro::Task<void> onActiveWindowChanged(WindowContext& context);

}  // namespace marovane::ui
