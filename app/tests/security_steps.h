#pragma once

#include <QString>
#include <functional>

namespace marovane::ui {
class WindowContext;
}

// The snapshot tool's "--dialog NAME" for the Security and Network settings' dialogs, each opened
// over the main window as its settings row opens it.
namespace security_steps {

using Print = std::function<void(const QString& line)>;

// Opens "change-id", "ip-whitelist", "id-whitelist", "2fa", "bot", "trusted-devices",
// "server-settings" or "proxy" and saves the main window with it as DIR/dialog.png; the wait
// before the next step, or -1 for another name (nothing printed).
int openDialog(marovane::ui::WindowContext& main, const QString& name, const QString& dir, const Print& print);

}  // namespace security_steps
