#pragma once

#include <QJsonValue>
#include <QRectF>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

#include "consts/window_kinds.h"
#include "utils/multi_window_manager/marovane_multi_window_manager.h"

namespace marovane::ui {

class WindowContext;

// What link handling, connect requests and the main window's method handler ask of the
// window's multi-window manager. The window's own manager serves it (makeManagerRequests);
// tests put a recording stand-in in its place.
class MultiWindowRequests {
 public:
  virtual ~MultiWindowRequests() = default;

  virtual QCoro::Task<MultiWindowCallResult> newRemoteDesktop(QString remoteId, bool forceRelay, QString loginMethod,
                                                              std::optional<QString> password,
                                                              std::optional<bool> isSharedPassword,
                                                              std::optional<QString> switchUuid) = 0;
  virtual QCoro::Task<MultiWindowCallResult> newFileTransfer(QString remoteId, bool forceRelay, QString loginMethod,
                                                             std::optional<QString> password,
                                                             std::optional<bool> isSharedPassword,
                                                             std::optional<QString> connToken) = 0;
  virtual QCoro::Task<MultiWindowCallResult> newViewCamera(QString remoteId, bool forceRelay, QString loginMethod,
                                                           std::optional<QString> password,
                                                           std::optional<bool> isSharedPassword,
                                                           std::optional<QString> connToken) = 0;
  virtual QCoro::Task<MultiWindowCallResult> newPortForward(QString remoteId, bool isRDP, bool forceRelay,
                                                            QString loginMethod, std::optional<QString> password,
                                                            std::optional<bool> isSharedPassword,
                                                            std::optional<QString> connToken) = 0;
  virtual QCoro::Task<MultiWindowCallResult> newTerminal(QString remoteId, bool forceRelay, QString loginMethod,
                                                         std::optional<QString> password,
                                                         std::optional<bool> isSharedPassword,
                                                         std::optional<QString> connToken) = 0;

  virtual QCoro::Task<MultiWindowCallResult> call(WindowType type, QString method, QJsonValue arguments) = 0;
  // Brings the main window (no id) or a sub-window forward.
  virtual QCoro::Task<void> windowOnTop(std::optional<int> windowId) = 0;

  virtual QCoro::Task<void> registerActiveWindow(int windowId) = 0;
  virtual QCoro::Task<void> unregisterActiveWindow(int windowId) = 0;
  virtual QCoro::Task<void> openMonitorSession(int tabWindowId, QString peerId, int display, int displayCount,
                                               std::optional<QRectF> screenRect, int windowTypeIndex) = 0;
  virtual QCoro::Task<void> moveTabToNewWindow(int windowId, QString peerId, QString sessionId, WindowType type) = 0;
  virtual QCoro::Task<std::vector<QString>> getOtherRemoteWindowCoords(int windowId) = 0;
};

}  // namespace marovane::ui
