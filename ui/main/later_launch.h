#pragma once

#include <QStringList>

namespace marovane::ui {

class WindowContext;

// A later launch of the main window that the running app was handed (the app executable's
// hand-over): a link among its arguments reaches the window's incoming-link channel, as a link
// the system hands a running app does; session arguments ("--connect <id>" and the like) open
// their session as at start-up; anything else brings the main window forward.
void openLaterLaunch(WindowContext& mainContext, const QStringList& args);

}  // namespace marovane::ui
