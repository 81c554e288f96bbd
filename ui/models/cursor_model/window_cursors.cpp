#include "models/cursor_model/window_cursors.h"

#include "common/window_context/window_context.h"
#include "utils/custom_cursor/qt_custom_cursor_plugin.h"

namespace marovane::ui {

PredefinedCursor& WindowCursors::preDefaultCursor() {
  if (!preDefaultCursor_) preDefaultCursor_.emplace(makePreDefaultCursor());
  return *preDefaultCursor_;
}

PredefinedCursor& WindowCursors::preForbiddenCursor() {
  if (!preForbiddenCursor_) preForbiddenCursor_.emplace(makePreForbiddenCursor());
  return *preForbiddenCursor_;
}

WindowCursors& windowCursors(WindowContext& context) {
  if (auto* cursors = context.services().find<WindowCursors>()) return *cursors;
  return context.services().own(std::make_unique<WindowCursors>(std::make_unique<QtCustomCursorPlugin>()));
}

}  // namespace marovane::ui
