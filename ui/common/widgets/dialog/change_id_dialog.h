#pragma once

#include <chrono>

#include "base/ui_clock.h"

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

class OverlayDialogManager;

// How often the dialog asks the core how the change of ID goes.
inline constexpr std::chrono::milliseconds kChangeIdPollInterval{100};
// The longest ID the field takes.
inline constexpr int kMaxIdLength = 16;

// Gives this device a new ID: the trimmed text must meet the ID rules (shown live as chips under
// the field), then the core changes it and the dialog asks for the job's status every 100 ms on
// `clock` until it is final; a refusal stays under the field, success closes the dialog.
// Returns at once.
void changeIdDialog(OverlayDialogManager& dialogs, bridge::MarovaneImpl& bridge, UiClock clock);

}  // namespace marovane::ui
