#include "models/relative_mouse_model/relative_mouse_geometry.h"

#include <algorithm>

namespace marovane::ui {

QPointF lockCenterOf(const QRectF& frame, const LockView& view, std::optional<QPointF> regionTopLeft,
                     QPointF localCenter) {
  if (!regionTopLeft || view.devicePixelRatio <= 0) return frame.center();
  const double titleHeight = frame.height() - view.physicalSize.height() / view.devicePixelRatio;
  return {frame.left() + regionTopLeft->x() + localCenter.x(),
          frame.top() + titleHeight + regionTopLeft->y() + localCenter.y()};
}

double edgeThreshold(QSizeF imageSize) {
  return std::clamp(std::min(imageSize.width(), imageSize.height()) * 0.1, 20.0, 100.0);
}

bool isNearEdge(QPointF position, QSizeF imageSize) {
  const double threshold = edgeThreshold(imageSize);
  return position.x() < threshold || position.x() > imageSize.width() - threshold || position.y() < threshold ||
         position.y() > imageSize.height() - threshold;
}

}  // namespace marovane::ui
