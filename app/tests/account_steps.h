#pragma once

#include <QString>
#include <functional>

class QObject;

namespace marovane::ui {
class WindowContext;
}

// The snapshot tool's steps on the account dialogs of the main window. Each waits on its own
// timers (children of `owner`) and then calls `done` with 0, or with 1 after printing why.
namespace account_steps {

using Print = std::function<void(const QString& line)>;
using Done = std::function<void(int exitCode)>;

// Opens the login dialog as the address book's "Login" does, unless one is shown, and waits until
// it is drawn; with `picture` the main window with it is saved as DIR/dialog.png.
void openLogin(QObject* owner, marovane::ui::WindowContext& main, bool picture, const QString& dir, const Print& print,
               const Done& done);
// The label of a provider's button, in the window's language.
QString providerLabel(marovane::ui::WindowContext& main, const QString& provider);
// Waits up to 5 s for a shown dialog with this title; `found` gets the name of its first field
// that takes text.
void awaitDialog(QObject* owner, const QString& title, const Print& print,
                 const std::function<void(const QString& field)>& found, const Done& failed);
// Waits for the result of the login dialog that openLogin opened, at most 5 s, then prints
// "error: TEXT" per error shown and "login: true|false|null|open" (open: still shown).
void awaitLogin(QObject* owner, const Print& print, const Done& done);
// Calls `then` once the main window's address-book and group models have pulled nothing for
// 500 ms, or after 10 s.
void whenAccountModelsQuiet(QObject* owner, marovane::ui::WindowContext& main, const std::function<void()>& then);
// Waits until the main window's address-book and group models have pulled nothing for 500 ms
// (at most 10 s), then prints per book "book: NAME | N peers | tags A,B | writable|read-only"
// (with " | current" for the current one), "legacy: on" in legacy mode, "book error: TEXT",
// then "device group: NAME", "user: NAME", "devices: N (M online)" and "group error: TEXT".
void printAccountModels(QObject* owner, marovane::ui::WindowContext& main, const Print& print, const Done& done);

}  // namespace account_steps
