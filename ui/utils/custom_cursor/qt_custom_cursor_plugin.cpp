#include "utils/custom_cursor/qt_custom_cursor_plugin.h"

#include <cmath>

#include <QImage>
#include <QPixmap>

namespace marovane::ui {

void QtCustomCursorPlugin::registerCursor(const QString& key, const QByteArray& png, int width, int height,
                                          double hotx, double hoty) {
  cursors_.erase(key);
  QImage image = QImage::fromData(png, "PNG");
  if (image.isNull()) return;
  // The raster is shown at the size it was registered with, whatever its encoded size.
  if (image.width() != width || image.height() != height) {
    image = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  const int x = static_cast<int>(std::lround(hotx));
  const int y = static_cast<int>(std::lround(hoty));
  cursors_.insert_or_assign(key, QCursor(QPixmap::fromImage(image), x, y));
}

void QtCustomCursorPlugin::deleteCursor(const QString& key) { cursors_.erase(key); }

std::optional<QCursor> QtCustomCursorPlugin::cursorOf(const QString& key) const {
  auto it = cursors_.find(key);
  if (it == cursors_.end()) return std::nullopt;
  return it->second;
}

}  // namespace marovane::ui
