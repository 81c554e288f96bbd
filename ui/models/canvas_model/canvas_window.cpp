#include "models/canvas_model/canvas_window.h"

#include "common/refresh_wrapper/refresh_wrapper.h"
#include "common/window_context/window_context.h"

namespace marovane::ui {

CanvasWindowSource canvasWindowOf(WindowContext& context) {
  return [&context] {
    const auto* view = context.services().find<RefreshWrapper>();
    if (view == nullptr) return CanvasWindow{};
    return CanvasWindow{QSizeF(view->size()), view->devicePixelRatioF()};
  };
}

}  // namespace marovane::ui
