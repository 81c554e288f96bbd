#include "common/refresh_wrapper/window_reload.h"

#include <QJsonValue>

#include "common/refresh_wrapper/refresh_wrapper.h"
#include "common/window_context/window_context.h"
#include "log/log.h"
#include "utils/multi_window_manager/multi_window_plugin.h"
#include "window_methods/window_methods.h"

namespace marovane::ui {

void reloadCurrentWindow(WindowContext& context) {
  auto* wrapper = context.services().find<RefreshWrapper>();
  if (wrapper == nullptr) {
    vqx::log::get("App::refresh_wrapper")->info("reload current window failed, global BuildContext does not exist");
    return;
  }
  wrapper->rebuild();
}

QCoro::Task<void> reloadAllWindows(WindowContext& context) {
  reloadCurrentWindow(context);
  MultiWindowPlugin& plugin = context.multiWindowPlugin();
  const int self = context.currentWindowId().value_or(0);
  for (int id : plugin.getAllSubWindowIds()) {
    if (id == self) continue;
    // Not awaited: each sub-window rebuilds on its own turn. A window that went away in
    // between only fails its own call.
    [](MultiWindowPlugin& target, int from, int to) -> QCoro::Task<void> {
      try {
        co_await window_methods::rebuild(target, from, to);
      } catch (const MultiWindowError& error) {
        vqx::log::get("App::refresh_wrapper")->debug("rebuild of window {} skipped: {}", to, error.what());
      }
    }(plugin, self, id);
  }
  co_return;
}

}  // namespace marovane::ui
