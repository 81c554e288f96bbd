#pragma once

#include <qcoro/qcorotask.h>

namespace marovane::ui {

class WindowContext;

// Asks before a window with several tabs closes ("Disconnect all devices?"), with a check box
// that keeps asking. OK stores the check box in the local option "enable-confirm-closing-tabs"
// and answers true; Cancel, Escape or a dismissal answer false and store nothing. Shown through
// the window's dialog manager; without one nothing is shown and the answer is false.
QCoro::Task<bool> closeConfirmDialog(WindowContext& context);

}  // namespace marovane::ui
