#pragma once

#include <QImage>
#include <QPointF>
#include <optional>

class QPainter;

namespace marovane::ui {

// How an image is filtered when drawn at a scale: not at all within 0.001 of 1 (a frame is
// copied pixel for pixel), smoothly otherwise, and at the best quality above 10.
enum class FilterQuality { none, medium, high };
FilterQuality filterQualityFor(double scale);

// Draws an image at a position and scale: the painter is scaled by `scale` and the image's
// top-left corner lies at (x, y) truncated toward zero in that scaled space. Nothing is drawn
// without an image or at a position that is not a number.
struct ImagePainter {
  const QImage* image = nullptr;
  double x = 0;
  double y = 0;
  double scale = 1;

  void paint(QPainter& painter) const;
  // Where the image's corner goes in the scaled space; none at a position that is not a number.
  std::optional<QPoint> origin() const;
};

}  // namespace marovane::ui
