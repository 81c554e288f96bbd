#pragma once

#include <QString>
#include <QStringList>

class QObject;

// The session windows' own menus (remote desktop, camera and terminal), reached by the snapshot
// tool's steps.

// Whether every shown session page has placed its toolbar (pages without one count as placed).
bool remoteToolbarsPlaced(QObject* app);

// Opens the menu of the first session window's toolbar button with that tooltip, or its first
// tab's menu (of a terminal window when no session window shows a toolbar), once any open menu
// has closed; false when there is no such button or tab.
bool openToolbarMenu(QObject* app, const QString& tooltip);
bool openFirstTabMenu(QObject* app);

// Saves the window holding the open menu to <dir>/<file> and gives each entry as
// "menu: <label>" ("menu: <submenu> > <label>" inside a sub-menu, " [checked]" or
// " [disabled]" added); sub-menus are opened to be listed and closed again. Empty when no menu
// is open.
QStringList listOpenMenu(QObject* app, const QString& dir, const QString& file = QStringLiteral("launch_menu.png"));

// Opens the sub-menu of the open menu that holds an entry with that label, as a tap on the
// sub-menu's row does; false when none holds one.
bool openSubmenuHolding(QObject* app, const QString& label);
