#include "common/window_env/window_routines.h"

#include "common/window_context/window_context.h"
#include "log/log.h"
#include "utils/multi_window_manager/multi_window_plugin.h"

namespace marovane::ui {

namespace {

constexpr int kMainWindowId = 0;

template <typename Op>
void onWindow(WindowContext& context, int windowId, Op op) {
  try {
    op(context.multiWindowPlugin().controller(windowId));
  } catch (const MultiWindowError& error) {
    vqx::log::get("App::window_env")->warn("window {} is not available: {}", windowId, error.what());
  }
}

}  // namespace

void setResizable(WindowContext& context, bool resizable) {
  onWindow(context, kMainWindowId, [resizable](WindowController& window) { window.setResizable(resizable); });
}

void disableWindowMovable(WindowContext& context, std::optional<int> windowId) {
  onWindow(context, windowId.value_or(kMainWindowId), [](WindowController& window) { window.setMovable(false); });
}

QWidget* workaroundWindowBorder(WindowContext&, QWidget* child) { return child; }

}  // namespace marovane::ui
