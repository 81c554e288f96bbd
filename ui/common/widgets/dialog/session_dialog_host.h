#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <memory>
#include <optional>

#include "generated_bridge/session_id.h"

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

class OverlayDialogManager;
class PeerInfo;
class WindowContext;

// What the dialogs of a running session reach of it: the session's container serves it, so the
// dialogs, which sit below the session layer, never name the container itself. The dialogs hold
// it by weak pointer and do nothing once the session is gone.
class SessionDialogHost {
 public:
  virtual ~SessionDialogHost() = default;

  virtual bridge::SessionId sessionId() const = 0;
  virtual bridge::MarovaneImpl& bridge() const = 0;
  virtual WindowContext& context() const = 0;
  // The dialogs of this session, shown over its page.
  virtual OverlayDialogManager& dialogManager() = 0;
  // Closes the session's tab (the selected tab of its window).
  virtual void closeTab() = 0;
  // Reconnects the session, through the relay when asked, showing "Connecting..." meanwhile.
  virtual void reconnect(bool forceRelay) = 0;
  // Hands the remote side's login prompt its answer; the outcome comes back as a message box.
  virtual void login(const QString& osUsername, const QString& osPassword, const bridge::SessionId& sessionId,
                     const QString& password, bool remember) = 0;
  virtual void send2FA(const bridge::SessionId& sessionId, const QString& code, bool trustThisDevice) = 0;
  // The session's trackpad speed in percent, and the read of the stored one into the session.
  virtual int trackpadSpeed() const = 0;
  virtual QCoro::Task<void> updateTrackpadSpeed() = 0;
  // What the remote side said of itself: its version, user and host names.
  virtual const PeerInfo& peerInfo() const = 0;
  // How the session with the peer is connected: "" direct, "_relay" relayed, "InvalidValueStr"
  // until known; none when the window keeps no connection state for the peer.
  virtual std::optional<QString> directState(const QString& peerId) const = 0;
};

// A tab's page that runs a session: the note asked before a tab closes reaches the session
// through it.
class SessionDialogHostPage {
 public:
  virtual ~SessionDialogHostPage() = default;
  virtual std::shared_ptr<SessionDialogHost> sessionDialogHost() const = 0;
};

}  // namespace marovane::ui
