#pragma once

#include <qcoro/qcorotask.h>

namespace marovane::ui {

class WindowContext;

// Rebuilds this window's views (see RefreshWrapper); logs when the window has no root view yet.
void reloadCurrentWindow(WindowContext& context);
// Rebuilds this window, then asks every sub-window to rebuild itself ("rebuild") without
// waiting for them. A sub-window that is gone is skipped; any other failure reaches the caller.
QCoro::Task<void> reloadAllWindows(WindowContext& context);

}  // namespace marovane::ui
