#pragma once

#include <QString>
#include <functional>

class QObject;

// Opens a menu of the first remote window once its toolbar shows: the toolbar button's menu with
// that tooltip, or the first tab's menu (of a terminal window too, once its terminal opened). Then saves <dir>/launch_menu.png, prints each entry as
// "menu: <label>" ("menu: <submenu> > <label>" inside a sub-menu, " [checked]" or " [disabled]"
// added) and calls `done` with the exit code.
struct LaunchMenuRequest {
  QString dir;
  QString toolbarTooltip;  // empty: the tab menu
  bool tabMenu = false;
};
void openLaunchMenu(QObject* app, LaunchMenuRequest request, std::function<void(int exitCode)> done);
