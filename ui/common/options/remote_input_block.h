#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

#include "base/ui_clock.h"

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

// Whether this machine's own settings may be locked while a remote user controls it: the
// control permissions decide when they say so, else the access mode and
// "allow-remote-config-modification".
QCoro::Task<bool> canBeBlocked(bridge::MarovaneImpl& bridge);

// A gate asked first; answering false unblocks without asking the core for the mouse time.
using BlockCheck = std::function<QCoro::Task<bool>()>;

// Sets the flag to whether remote mouse input came less than 120 ms before the check. The core
// notes the last remote mouse input when asked; the mouse time is read 120 ms later so input
// that arrives during the check still counts. After each wait the check goes on only while
// `stillThere` (when given) answers true: the page that asked, and the window's bridge with it,
// may have gone meanwhile.
QCoro::Task<void> shouldBeBlocked(bridge::MarovaneImpl& bridge, UiClock clock, std::function<void(bool)> setBlocked,
                                  BlockCheck check = {}, std::function<bool()> stillThere = {});

}  // namespace marovane::ui
