#pragma once

#include <Qt>

namespace marovane::ui {

// The window flags that hide a window's title bar into its content. On macOS the content then
// runs under the title bar and the system still draws the window's buttons over it; a host that
// cannot keep those buttons keeps its own frame instead, so a window can always be closed,
// minimised and resized through the window system.
Qt::WindowFlags hiddenTitleBarFlags();

}  // namespace marovane::ui
