#pragma once

#include <QSizeF>
#include <functional>

namespace marovane::ui {

class WindowContext;

// What the canvas reads of the window it is drawn in.
struct CanvasWindow {
  // Logical pixels.
  QSizeF size;
  double devicePixelRatio = 1.0;
};
using CanvasWindowSource = std::function<CanvasWindow()>;

// The window's outermost view (its RefreshWrapper); an empty size and ratio 1 before it exists.
CanvasWindowSource canvasWindowOf(WindowContext& context);

}  // namespace marovane::ui
