#pragma once

#include <QImage>
#include <QRect>
#include <cstdlib>

namespace marovane::ui::testing {

// Where a text or mark painted inside `band` of a rendered widget begins: the first column, from
// the left, with a pixel that stands out from the band's background (its colour at the left end
// of its middle row); -1 when nothing does. Used where a position is painted rather than held by
// a widget: a button's text after its padding, a heading or a cell of a table.
inline int firstInkX(const QImage& picture, const QRect& band, int threshold = 120) {
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  const QRect area = band.intersected(image.rect());
  if (area.isEmpty()) return -1;
  const QRgb background = image.pixel(area.left(), area.center().y());
  for (int x = area.left(); x <= area.right(); ++x) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
      const QRgb pixel = image.pixel(x, y);
      const int distance = std::abs(qRed(pixel) - qRed(background)) + std::abs(qGreen(pixel) - qGreen(background)) +
                           std::abs(qBlue(pixel) - qBlue(background));
      if (distance > threshold) return x;
    }
  }
  return -1;
}

}  // namespace marovane::ui::testing
