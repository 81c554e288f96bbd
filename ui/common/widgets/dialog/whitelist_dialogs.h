#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

#include "base/ui_clock.h"

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

class OptionHelpers;
class OverlayDialogManager;

// Edit the ID whitelist ("id-whitelist") and the IP whitelist ("whitelist"): one entry per line,
// checked on OK before anything is stored; "Clear" stores the empty list. `onStored` runs after a
// value was stored, before the dialog closes. Each reads its option first, then shows the dialog.
QCoro::Task<void> changeIdWhiteList(OverlayDialogManager& dialogs, bridge::MarovaneImpl& bridge, OptionHelpers& options,
                                    UiClock clock, std::function<void()> onStored);
QCoro::Task<void> changeWhiteList(OverlayDialogManager& dialogs, bridge::MarovaneImpl& bridge, OptionHelpers& options,
                                  UiClock clock, std::function<void()> onStored);

}  // namespace marovane::ui
