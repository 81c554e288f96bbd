#pragma once

#include <QString>
#include <functional>

#include "base/ui_clock.h"
#include "common/widgets/shared_routines.h"

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

class OverlayDialogManager;

// What submitting the set-PIN dialog finds, on the trimmed texts: the confirmation's error when
// the two differ, else the PIN to hand to the core.
struct UnlockPinSubmit {
  QString pin;
  QString confirmationError;
};
UnlockPinSubmit checkUnlockPinSubmit(const QString& pin, const QString& confirmation, const TranslateText& translate);

// Sets, changes or removes the unlock PIN: both hidden fields start with the current PIN and take
// at most the core's longest encrypted text. `onStored` runs once the core has accepted the new
// value, before the dialog closes; a refusal shows the core's text under the PIN. Returns at once.
void changeUnlockPinDialog(OverlayDialogManager& dialogs, bridge::MarovaneImpl& bridge, const QString& currentPin,
                           std::function<void()> onStored);

// Asks for the unlock PIN; `onUnlocked` runs once the entry, trimmed, equals `expectedPin`, before
// the dialog closes. Returns at once.
void checkUnlockPinDialog(OverlayDialogManager& dialogs, UiClock clock, const QString& expectedPin,
                          std::function<void()> onUnlocked);

}  // namespace marovane::ui
