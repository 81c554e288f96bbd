#pragma once

#include <optional>

class QWidget;

namespace marovane::ui {

class WindowContext;

// Whether the main window can be resized.
void setResizable(WindowContext& context, bool resizable);
// Makes the main window (no id) or the given sub-window not movable by the system: windows
// move only by the tab bar's drag.
void disableWindowMovable(WindowContext& context, std::optional<int> windowId = std::nullopt);
// Qt draws the window border itself on this platform, so the child stands as it is.
QWidget* workaroundWindowBorder(WindowContext& context, QWidget* child);

}  // namespace marovane::ui
