#pragma once

#include <QRectF>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

#include "generated_bridge/session_id.h"

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

class WindowContext;

// What showing another display reads of a peer's information: the display shown now (-1 while
// all displays are shown) and how many displays the peer has.
struct PeerDisplays {
  int currentDisplay = 0;
  int displayCount = 0;
};

// What showing another display in the same tab changes of a session. The session's models
// serve it.
class SessionDisplaySwitch {
 public:
  virtual ~SessionDisplaySwitch() = default;
  virtual bridge::SessionId sessionId() const = 0;
  virtual QString peerId() const = 0;
  // Records the display the user chose, cancels a pending monitor restore and forgets its index.
  virtual void recordChosenDisplay(int index) = 0;
  // Forgets the picture of the previous layout until a new frame arrives.
  virtual void clearCurrentImage() = 0;
  virtual void switchToNewDisplay(int index, bool updateCursorPos) = 0;
};

// Shows display `index` (-1: all displays) in the session's own tab.
void openMonitorInTheSameTab(bridge::MarovaneImpl& bridge, int index, SessionDisplaySwitch& session,
                             const PeerDisplays& peer, bool recordSelection = true, bool updateCursorPos = true);

// Asks the main window to show display `index` of the peer in another tab or window.
void openMonitorInNewTabOrWindow(WindowContext& context, int index, const QString& peerId, const PeerDisplays& peer,
                                 std::optional<QRectF> screenRect = std::nullopt);

// Asks the core for a complete new frame of the shown display, or of every display one after the
// other while all are shown.
QCoro::Task<void> sessionRefreshVideo(bridge::MarovaneImpl& bridge, bridge::SessionId sessionId, PeerDisplays peer);

}  // namespace marovane::ui
