#pragma once

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>

#include "base/ui_clock.h"

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

// Whether the remote side may operate the connection-manager window: the local option
// "allow-remote-cm-modification" is "Y".
bool allowRemoteCMModification(bridge::MarovaneImpl& bridge);

// A click within this long after the last click the core saw come from a remote side is taken
// for the remote side's.
inline constexpr std::chrono::milliseconds kRemoteClickWindow{120};

// Runs the action only when the click is the operator's: at once while the remote side may
// operate the window; otherwise the core notes the client's last remote click, and 120 ms later
// the action runs only when this click came more than 120 ms after that one. A click that the
// remote side injected into this machine is so ignored, and so is any click while the core
// cannot note or tell the remote side's last click. After each wait the check goes on only
// while `stillThere` (when given) answers true: the window and its bridge may have gone.
QCoro::Task<void> checkClickTime(bridge::MarovaneImpl& bridge, UiClock clock, int clientId,
                                 std::function<void()> action, std::function<bool()> stillThere = {});

}  // namespace marovane::ui
