#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace marovane::ui {

class WindowContext;
class DesktopTabController;

// What "close the connection" means in this window: a terminal window with a close-window
// handler closes as a whole; any other window closes the tab of the peer `id`, or the selected
// tab when no id is given, which ends its session. A window without a tab controller has
// nothing to close.
void closeConnection(DesktopTabController* tabs, const std::optional<QString>& id = std::nullopt);
void closeConnection(WindowContext& context, const std::optional<QString>& id = std::nullopt);

// closeConnection bound to a window, for message boxes (OK, Disconnect) and the Cancel of the
// loading dialogs "Connecting..." and "Logging in...".
std::function<void()> closeConnectionAction(WindowContext& context, std::optional<QString> id = std::nullopt);

}  // namespace marovane::ui
