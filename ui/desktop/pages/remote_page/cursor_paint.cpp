#include "desktop/pages/remote_page/cursor_paint.h"

namespace marovane::ui {

std::optional<CursorPlacement> cursorPlacement(const CursorPaintInput& input) {
  double hotx = input.hotx;
  double hoty = input.hoty;
  if (!input.hasImage && input.defaultImageSize) {
    hotx = input.defaultImageSize->width() / 2;
    hoty = input.defaultImageSize->height() / 2;
  }
  double cx = input.canvasX;
  double cy = input.canvasY;
  const double s = input.scale;
  if (input.originalViewStyle && input.scrollbarStyle) {
    if (!input.displaysRect) return std::nullopt;
    if (cx < 0) cx = -(input.displaysRect->width() * s) * input.scrollX;
    if (cy < 0) cy = -(input.displaysRect->height() * s) * input.scrollY;
  }
  const double dx = input.cursorX - input.originX - hotx;
  const double dy = input.cursorY - input.originY - hoty;
  if (input.zoomCursor || input.originalViewStyle) return CursorPlacement{dx + cx / s, dy + cy / s, s};
  return CursorPlacement{dx * s + cx, dy * s + cy, 1};
}

}  // namespace marovane::ui
