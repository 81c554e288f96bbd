#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "models/tab_controller/desktop_tab_type.h"

namespace marovane::ui {

// A lone Home tab of the main window, and every tab of the install window, are not shown.
bool isHideSingleItem(DesktopTabType type, int tabCount);
// Session and connection-manager windows with two or more tabs offer the hidden-tab drop-down.
bool showTabDropdown(DesktopTabType type, int tabCount);
// A divider follows tab i unless it or the next tab is selected.
bool hasDividerAfter(int index, int selected);
// Tabs of main and install windows are 27 high (a 1-high line follows), others 28.
int tabHeight(DesktopTabType type);
// "n. label" for the tab at index (n = index + 1).
QString dropdownItemText(int index, const QString& label);
// Keeps the keys of tabs that are less than 75 % visible: a tab at or above 0.75 leaves the
// list; one below joins it (once), and keys of tabs that are gone are dropped.
void updateInvisibleTabKeys(QStringList& invisible, const QString& key, double visibleFraction,
                            const QStringList& existingKeys);

}  // namespace marovane::ui
