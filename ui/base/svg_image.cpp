#include "base/svg_image.h"

#include <QBuffer>
#include <QImageReader>

namespace marovane::ui {

QImage svgImage(const QByteArray& svg, QSize pixels) {
  if (svg.isEmpty() || pixels.isEmpty()) return {};
  QBuffer source;
  source.setData(svg);
  source.open(QIODevice::ReadOnly);
  // The format named alone: detection would first ask every image plug-in installed, loading
  // each one.
  QImageReader reader(&source, "svg");
  reader.setAutoDetectImageFormat(false);
  reader.setScaledSize(pixels);
  QImage image = reader.read();
  if (image.isNull()) return {};
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace marovane::ui
