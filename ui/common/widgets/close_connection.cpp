#include "common/widgets/close_connection.h"

#include <exception>

#include "base/guarded_call.h"
#include "common/window_context/window_context.h"
#include "models/tab_controller/desktop_tab_controller.h"
#include "log/log.h"

namespace marovane::ui {

void closeConnection(DesktopTabController* tabs, const std::optional<QString>& id) {
  if (!tabs) return;
  if (tabs->tabType() == DesktopTabType::terminal && tabs->onCloseWindow) {
    try {
      tabs->onCloseWindow();
    } catch (...) {
      // The terminal window stays as it is; closing one of its tabs instead would surprise.
      vqx::log::get("App::widgets")
          ->error("[closeConnection] Failed to close terminal window: {}", exceptionText(std::current_exception()));
    }
    return;
  }
  tabs->closeBy(id);
}

void closeConnection(WindowContext& context, const std::optional<QString>& id) {
  closeConnection(context.services().find<DesktopTabController>(), id);
}

std::function<void()> closeConnectionAction(WindowContext& context, std::optional<QString> id) {
  return [&context, id] { closeConnection(context, id); };
}

}  // namespace marovane::ui
