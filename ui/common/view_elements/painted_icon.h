#pragma once

#include <QIcon>
#include <QRect>
#include <functional>

class QPainter;

namespace marovane::ui {

// Draws the whole icon into `box` (a square of device pixels) on `painter`.
using IconPainting = std::function<void(QPainter& painter, const QRect& box)>;

// A square icon painted at each size it is shown at, when it is first shown there, and kept: a
// drawing costs nothing for the sizes no one shows. Asked for a box that is not square, it takes
// the largest square inside. Disabled, it is drawn at `disabledOpacity`.
QIcon paintedIcon(IconPainting paint, qreal disabledOpacity = 0.4);

}  // namespace marovane::ui
