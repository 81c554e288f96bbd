#pragma once

#include <QPoint>
#include <vector>

#include "base/ui_clock.h"
#include "common/widgets/menu_item_description.h"
#include "desktop/widgets/menu/menu_entry_base.h"

class QWidget;

namespace marovane::ui {

// The described items as the popup menu's entries, inset 12 px left and 3 px right: buttons,
// checkbox rows (each reading its value again after a toggle), radio rows (all reading theirs
// again after a choice), sub-menus, titles and dividers; rows 20 px high unless an item sets
// its own, dividers 3 px.
MenuEntries menuEntriesOf(const std::vector<MenuItemSpec>& items);

// Shows the items as a popup menu over `over`'s window at a point of the screen; null when there
// is nothing to show.
QWidget* showPopupMenuItems(QWidget* over, QPoint globalPos, const UiClock& clock, const std::vector<MenuItemSpec>& items);

// The window's popup menu for pages of the shared layer, on the window's clock.
ShowPopupMenu popupMenuShower(const UiClock& clock);

}  // namespace marovane::ui
