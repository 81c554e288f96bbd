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
#include "models/remote_window_coords/remote_window_coords.h"
#include "utils/multi_window_manager/multi_window_plugin.h"
#include "window_methods/window_methods.h"

namespace marovane::ui {

class WindowContext;

// The registry of a window's sub-windows by kind, and the one way to open a session window,
// to call another window and to close every sub-window at the end. One per window, made on
// first use through the window's context; only the main window's instance holds ids.
class MarovaneMultiWindowManager {
 public:
  using ActiveWindowListener = std::function<QCoro::Task<void>()>;

  MarovaneMultiWindowManager(WindowContext& context, MultiWindowPlugin& plugin);

  // Calls the kind's first shown window, else its first window; false when the kind has no
  // window, so nobody was called. The reply is not waited for beyond the call itself.
  template <typename Method>
  QCoro::Task<bool> call(WindowType type, typename Method::Arguments arguments) {
    const std::optional<int> target = callTarget(type);
    if (!target) co_return false;
    co_await Method::send(plugin_, ownWindowId(), *target, std::move(arguments));
    co_return true;
  }

  // Opens the session in a window of its kind: in a tab of an existing window, a hidden window
  // that is reused, or a new window. A window that already holds the peer is only brought
  // forward. The request's kind members ("type", and the ones each kind always writes) are
  // filled in here.
  QCoro::Task<void> newRemoteDesktop(SessionRequest request);
  QCoro::Task<void> newFileTransfer(SessionRequest request);
  QCoro::Task<void> newViewCamera(SessionRequest request);
  // "isRDP" is written always, false when not given.
  QCoro::Task<void> newPortForward(SessionRequest request);
  QCoro::Task<void> newTerminal(SessionRequest request);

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
  template <typename Method>
  QCoro::Task<void> newSession(WindowType type, SessionRequest request);
  template <typename Method>
  QCoro::Task<void> newSessionInWindow(bool openInTabs, WindowType type, SessionRequest request,
                                       std::optional<QRectF> screenRect);
  QCoro::Task<int> newSessionWindow(WindowType type, QString remoteId, QString argumentsJson, bool withScreenRect);
  QCoro::Task<void> closeWindows(WindowType type);
  QCoro::Task<void> runActiveWindowListeners();
  // Asks the windows in order; true once one of them holds the peer (and came forward).
  template <typename Method>
  QCoro::Task<bool> anyWindowAnswersTrue(std::vector<int> windowIds, typename Method::Arguments arguments);
  std::optional<int> callTarget(WindowType type) const;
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

// The main window's quit when asked from outside every window (the system asks the app to end):
// as when the last shown window closes, the main window's frame and every sub-window's frame
// are stored, every window is closed (their sessions end) and the process ends through the host.
QCoro::Task<void> quitAllWindows(WindowContext& context);

}  // namespace marovane::ui
