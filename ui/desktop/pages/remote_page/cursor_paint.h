#pragma once

#include <QRectF>
#include <QSizeF>
#include <optional>

namespace marovane::ui {

// What places the remote cursor that the page draws itself: the cursor model's position, hot
// spot and display origin (peer coordinates), the canvas's offset, scale and scroll fractions,
// and the view's styles.
struct CursorPaintInput {
  double cursorX = 0;
  double cursorY = 0;
  double originX = 0;
  double originY = 0;
  double hotx = 0;
  double hoty = 0;
  // The peer's cursor image is known; otherwise the built-in default cursor stands in, centred
  // on the pointer when its picture has a size.
  bool hasImage = false;
  std::optional<QSizeF> defaultImageSize;
  double canvasX = 0;
  double canvasY = 0;
  double scale = 1;
  double scrollX = 0;
  double scrollY = 0;
  bool zoomCursor = false;
  bool originalViewStyle = false;
  bool scrollbarStyle = false;
  // The shown displays' bounds; needed with the original view style and scroll bars.
  std::optional<QRectF> displaysRect;
};

// Where the image painter draws the cursor: at (x, y) in a space scaled by `scale`.
struct CursorPlacement {
  double x = 0;
  double y = 0;
  double scale = 1;
};

// A zoomed cursor grows with the canvas; an unzoomed one keeps its size and only its position
// follows the canvas. None when the original view style with scroll bars lacks the displays'
// bounds.
std::optional<CursorPlacement> cursorPlacement(const CursorPaintInput& input);

}  // namespace marovane::ui
