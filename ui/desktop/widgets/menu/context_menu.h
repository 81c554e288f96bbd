#pragma once

#include <QPoint>
#include <functional>

#include "base/ui_clock.h"
#include "desktop/widgets/menu/menu_entry_base.h"

class QWidget;

namespace marovane::ui {

// Builds entries and shows them as a menu over the window `top` at a global position (the
// pointer of a right press); the entries' `cancel` closes the menu, and the entries live until it
// has closed. Answers the menu's route, or null when nothing could be shown.
QWidget* showContextMenu(QWidget* top, QPoint globalPos, const UiClock& clock, double dividerHeight,
                         const std::function<MenuEntries(std::function<void()> cancel)>& build);

}  // namespace marovane::ui
