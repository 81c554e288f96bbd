#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <QObject>
#include <QRectF>
#include <QString>
#include <qcoro/qcorotask.h>

#include "base/clock_timer.h"
#include "base/observable_values.h"
#include "generated_bridge/session_id.h"
#include "models/peer_info/cached_peer_data.h"
#include "models/peer_info/peer_info.h"
#include "models/session_model/session_event.h"

namespace marovane::ui {

class FFI;
class OverlayDialogManager;
class SaveFileChooser;
class WindowContext;

// The event receiver of one session: it dispatches every session event by its "name" to the
// handler of that name, and holds what the events tell: the permissions the peer grants, the
// connection's secure and direct flags, view-only and show-my-cursor, the peer info with the
// displays shown, and the waiting-for-image state. `changed` asks the pages to redraw.
class FfiModel : public QObject {
  Q_OBJECT
 public:
  FfiModel(WindowContext& context, std::weak_ptr<FFI> parent, bridge::SessionId sessionId);
  ~FfiModel() override;

  CachedPeerData& cachedPeerData() { return cachedPeerData_; }
  const CachedPeerData& cachedPeerData() const { return cachedPeerData_; }
  PeerInfo& pi() { return *pi_; }
  const PeerInfo& pi() const { return *pi_; }
  // Bounds of the shown displays in the peer's coordinates; none until the first display update.
  const std::optional<QRectF>& rect() const { return rect_; }

  // Permissions by name; a name the peer never sent as false counts as granted.
  const std::map<QString, bool>& permissions() const { return *permissions_; }
  bool permission(const QString& name) const;
  bool keyboard() const { return permission(QStringLiteral("keyboard")); }
  void setPermissions(const std::map<QString, bool>& permissions);
  void clearPermissions();
  // A "permission" event.
  void updatePermission(const SessionEvent& event, const QString& peerId);

  std::optional<bool> secure() const { return secure_; }
  std::optional<bool> direct() const { return direct_; }
  void setConnectionType(const QString& peerId, bool secure, bool direct, const QString& streamType);

  bool touchMode() const { return touchMode_; }
  bool viewOnly() const { return viewOnly_; }
  bool showMyCursor() const { return showMyCursor_; }
  void setViewOnly(const QString& peerId, bool value);
  void setShowMyCursor(bool value);

  bool isPeerAndroid() const;
  bool isPeerWindows() const;
  bool isPeerLinux() const;

  // Waiting for the first frame of a (re)connection.
  ObservableFlag waitForImageDialogShow{true, this};
  ObservableFlag waitForFirstImage{true, this};
  bool textureRenderSwitched = false;
  ClockTimer& waitForImageTimer() { return waitForImageTimer_; }
  // The dialog "Connected, waiting for image..." of the session, and its 1.5 s timer.
  void showConnectedWaitingForImage(OverlayDialogManager& dialogs, const bridge::SessionId& sessionId,
                                    const QString& type, const QString& title, const QString& text);

  // Makes this model's dispatcher the window's receiver of global events that no handler takes.
  void updateEventListener(const bridge::SessionId& sessionId, const QString& peerId);
  // A "msgbox" event of the session: the dialog its type, text or title asks for.
  void handleMsgBox(const SessionEvent& event, const bridge::SessionId& sessionId, const QString& peerId);
  // The session's message box; with retry it counts down and reconnects by itself, each retry
  // waiting twice as long as the one before, up to a minute.
  QCoro::Task<void> showMsgBox(bridge::SessionId sessionId, QString type, QString title, QString text, QString link,
                               bool retry, OverlayDialogManager* dialogs);
  // An offline peer that was reached in this session is retried for 30 s from the first retry.
  bool shouldAutoRetryOnOffline(const QString& type, const QString& title, const QString& text);
  void reconnect(OverlayDialogManager& dialogs, const bridge::SessionId& sessionId, bool forceRelay);
  QCoro::Task<void> showRelayHintDialog(bridge::SessionId sessionId, QString type, QString title, QString text);
  void handleToast(const SessionEvent& event);
  void cancelMsgBox(const SessionEvent& event, const bridge::SessionId& sessionId);
  void resetRestartReconnectState();
  // Asks the session's audit server, once per connection, for the GUID under which it records
  // this connection, and hands it to the core.
  QCoro::Task<void> queryAuditGuid(QString peerId);
  // The dispatch rows of the events that belong to this model.
  void handleMultipleWindowsSessionEvent(const SessionEvent& event);
  void handleUrlSchemeEvent(const SessionEvent& event);
  void handleSyncPeerOptionEvent(const SessionEvent& event, const QString& peerId);
  void handleUseTextureRenderEvent(const SessionEvent& event);
  // The session event dispatcher: runs the handler of the event's "name".
  QCoro::Task<void> startEventListener(SessionEvent event, bridge::SessionId sessionId, QString peerId);

  // Picks a keyboard mode the peer supports.
  QCoro::Task<void> checkDesktopKeyboardMode();
  void updatePrivacyMode(const QString& peerId);
  void updateBlockInputState(const SessionEvent& event, const QString& peerId);

  // Peer info and displays.
  QCoro::Task<void> handlePeerInfo(SessionEvent event, QString peerId, bool fromCache);
  // Touch mode from the session's option when the local one is unset; read number `read`.
  QCoro::Task<void> readSessionTouchMode(bridge::SessionId sessionId, int read);
  void handleSyncPeerInfo(const SessionEvent& event, const bridge::SessionId& sessionId, const QString& peerId);
  void handlePlatformAdditions(const SessionEvent& event);
  void handleSwitchDisplay(const SessionEvent& event, const bridge::SessionId& sessionId, const QString& peerId);
  void handleFollowCurrentDisplay(const SessionEvent& event, const bridge::SessionId& sessionId, const QString& peerId);
  QCoro::Task<void> handleCachedPeerData(CachedPeerData data, QString peerId);
  QCoro::Task<void> updateCurDisplay(bridge::SessionId sessionId, bool updateCursorPos = false);
  void switchToNewDisplay(int display, const bridge::SessionId& sessionId, const QString& peerId,
                          bool updateCursorPos = false);
  // With the session option on, shows the peer's displays on this machine's screens: display 0
  // in this window, full screen on the first screen, each further one in a window of its own.
  QCoro::Task<void> tryUseAllMyDisplaysForTheRemoteSession(QString peerId);
  // The user's display choice in this tab; cancels a pending restore.
  void setSelectedDisplay(std::optional<int> display);
  std::optional<int> selectedDisplay() const { return selectedDisplay_; }
  std::optional<int> pendingMonitorRestoreDisplay() const { return pendingMonitorRestoreDisplay_; }
  void cancelPendingMonitorRestore();
  // Stops the restore's timer but keeps its display, for the first frame to apply.
  void cancelPendingMonitorRestoreTimer() { pendingMonitorRestoreTimer_.cancel(); }
  // Takes the pending restore away (cancelling its timer) and gives its display.
  std::optional<int> takePendingMonitorRestore();
  bool isOriginalResolution() const;
  bool isOriginalResolutionSet() const;
  bool isVirtualDisplayResolution() const;

  // Reconnection state of the session's message boxes.
  ClockTimer& reconnectTimer() { return reconnectTimer_; }
  ClockTimer& restartTimer() { return restartTimer_; }
  int reconnectSeconds = 1;
  std::optional<std::int64_t> offlineRetryStart;

  // The toolbar's pending screenshot; the "screenshot" event ends it.
  ClockTimer& screenshotTimer() { return screenshotTimer_; }
  void handleScreenshot(const SessionEvent& event, const bridge::SessionId& sessionId);
  void handlePrinterRequest(const SessionEvent& event, const bridge::SessionId& sessionId);
  // Where a screenshot is saved to; Qt's file dialog unless replaced.
  std::shared_ptr<SaveFileChooser> saveFileChooser;

  // Resets the session state (the peer info, permissions, connection flags and timers).
  void clear();

 Q_SIGNALS:
  void changed();

 private:
  void sendSessionSize(const bridge::SessionId& sessionId);
  void handleRestarting(const bridge::SessionId& sessionId);
  void decidePendingMonitorRestore(int reportedDisplay, bool fromCache);
  bool isDisplayValid(int display) const;

  WindowContext& context_;
  CachedPeerData cachedPeerData_;
  std::unique_ptr<PeerInfo> pi_;
  std::optional<int> selectedDisplay_;
  std::optional<int> pendingMonitorRestoreDisplay_;
  ClockTimer pendingMonitorRestoreTimer_;
  std::optional<QRectF> rect_;
  std::shared_ptr<SessionPermissions> permissions_;
  std::optional<bool> secure_;
  std::optional<bool> direct_;
  bool touchMode_ = false;
  // Counts the touch-mode reads of the peer infos: only the latest one's answer is taken.
  int touchModeReads_ = 0;
  ClockTimer reconnectTimer_;
  ClockTimer restartTimer_;
  bool viewOnly_ = false;
  bool showMyCursor_ = false;
  std::weak_ptr<FFI> parent_;
  bridge::SessionId sessionId_;
  ClockTimer waitForImageTimer_;
  ClockTimer screenshotTimer_;
};

}  // namespace marovane::ui
