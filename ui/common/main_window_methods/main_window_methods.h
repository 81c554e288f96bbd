#pragma once

#include <QJsonObject>
#include <QRectF>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace marovane::ui {

class WindowContext;

// One screen as "get_screen_list" reports it, in screen points.
struct ScreenInfo {
  QRectF frame;
  QRectF visibleFrame;
  double scaleFactor = 1.0;
};

// What the main window's method handler needs from the window around it.
struct MainWindowMethodHooks {
  // "rebuild": rebuilds the window's content.
  std::function<void()> reload;
  // "refresh_current_user": re-reads the logged-in account.
  std::function<QCoro::Task<void>()> refreshCurrentUser;
  // "get_screen_list": the screens; unset means the screens Qt knows.
  std::function<std::vector<ScreenInfo>()> screens;
};

// Calls that come many times a second ("bump_mouse") and are not logged.
bool isChattyMethod(const QString& method);

// A screen as "get_screen_list" reports it: "frame" and "visibleFrame" as {"l","t","r","b"} and
// "scaleFactor".
QJsonObject screenToMap(const ScreenInfo& screen);

// Registers the methods the main window answers to its sub-windows on the window's method
// router: window registry changes ("show", "hide", "open_monitor_session",
// "move_tab_to_new_window", "remote_window_coords"), session requests ("connect"), and
// "main_window_on_top", "get_screen_list", "bump_mouse", "rebuild", "refresh_current_user".
// Every call but a chatty one is logged once, unknown ones included ("[Main] call ... with args
// ... from window ...", secrets masked); arguments of another type than the method takes are
// answered with an error and change nothing.
void registerMainWindowMethods(WindowContext& context, MainWindowMethodHooks hooks = {});

}  // namespace marovane::ui
