#include "base/svg_image.h"

#include <QBuffer>
#include <QImageReader>
#include <atomic>

#include "log/log.h"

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
  if (image.isNull()) {
    // Without the plug-in every SVG drawing is blank: say so once, not at each icon.
    static std::atomic<bool> told{false};
    if (reader.error() == QImageReader::UnsupportedFormatError && !told.exchange(true)) {
      vqx::log::get("App::svg")->error("SVG drawings cannot be read: Qt's SVG image-format plug-in is missing");
    }
    return {};
  }
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace marovane::ui
