#pragma once

#include <QString>
#include <functional>

namespace marovane::ui {
class WindowContext;
}

// The snapshot tool's steps on the main window's home page. Each schedules its own timers; the
// value it returns is how long the driver waits before the next step.
namespace home_steps {

using Print = std::function<void(const QString& line)>;

// Opens a dialog by name ("set-password", "logout", and the security dialogs of security_steps)
// and saves the main window with it as DIR/dialog.png;
// -1 for an unknown name.
int openDialog(marovane::ui::WindowContext& main, const QString& name, const QString& dir, const Print& print);
// Types into the remote-ID field with key events and saves DIR/typed.png; a second after the
// last key prints "field: ..." and one "suggestion: TITLE" per entry (" [online]" when marked),
// then presses Enter.
int typeRemoteId(const QString& text, const QString& dir, const Print& print);
// Types both fields of the set-password dialog (opening it first when needed), submits, and
// prints each shown error as "error: ...", else "stored".
int setPassword(marovane::ui::WindowContext& main, const QString& password, const QString& confirmation,
                const Print& print);

// Shows the main window's Settings tab at the tab named as in "SettingsTabKey.<name>"
// ("general", "safety", "network", "display", "account", "about"); -1 for a tab this build does not
// show, after "error: no settings tab NAME".
int openSettings(marovane::ui::WindowContext& main, const QString& tab, const Print& print);

}  // namespace home_steps
