#pragma once

#include <QString>

class QObject;

namespace marovane::ui {
class WindowContext;
}

namespace theme_steps {

// Whether `mode` names a theme the user can choose: "light", "dark" or "system".
bool isThemeName(const QString& mode);

// Changes the theme as the user's choice in the General tab does: through the main window when
// the run has one (it stores the choice and the core brings it to every other window); else each
// window of `app` takes it as the core's theme event brings it to a window of its own (the
// connection manager's, the install page's).
void changeTheme(QObject* app, marovane::ui::WindowContext* main, const QString& mode);

}  // namespace theme_steps
