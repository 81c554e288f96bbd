#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

namespace marovane::ui {

// The window's outermost view: its size in physical pixels and its device pixel ratio.
struct LockView {
  QSizeF physicalSize;
  double devicePixelRatio = 1.0;
};

// Where the cursor is warped to while the lock is emulated, in screen coordinates. With the
// image region's top-left known the centre of the image; else the centre of the frame. The
// frame's height less the view's logical height is the window's title area.
QPointF lockCenterOf(const QRectF& frame, const LockView& view, std::optional<QPointF> regionTopLeft,
                     QPointF localCenter);

// How close to the image's border the emulated pointer may come before it is recentred:
// a tenth of the shorter side, within [20, 100].
double edgeThreshold(QSizeF imageSize);
bool isNearEdge(QPointF position, QSizeF imageSize);

}  // namespace marovane::ui
