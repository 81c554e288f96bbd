#include "desktop/pages/remote_page/image_painter.h"

#include <QPainter>
#include <cmath>

namespace marovane::ui {

FilterQuality filterQualityFor(double scale) {
  if (std::abs(scale - 1) <= 0.001) return FilterQuality::none;
  return scale > 10 ? FilterQuality::high : FilterQuality::medium;
}

std::optional<QPoint> ImagePainter::origin() const {
  if (std::isnan(x) || std::isnan(y)) return std::nullopt;
  return QPoint(static_cast<int>(std::trunc(x)), static_cast<int>(std::trunc(y)));
}

void ImagePainter::paint(QPainter& painter) const {
  if (image == nullptr || image->isNull()) return;
  const std::optional<QPoint> at = origin();
  if (!at) return;
  // At scale 1 the frame is copied pixel for pixel: no transform, so the painter blits it.
  if (scale == 1) {
    painter.drawImage(*at, *image);
    return;
  }
  painter.save();
  painter.scale(scale, scale);
  // Qt filters one way; the best quality adds nothing beyond smooth sampling here.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, filterQualityFor(scale) != FilterQuality::none);
  painter.drawImage(*at, *image);
  painter.restore();
}

}  // namespace marovane::ui
