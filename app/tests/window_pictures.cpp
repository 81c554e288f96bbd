#include "window_pictures.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "control_walk.h"

namespace window_pictures {

bool save(QImage image, const QString& title, const QString& path) {
  image.setText(QString::fromLatin1(kTitleKey), title);
  return image.save(path);
}

bool saveDrawing(QWidget* window, const QString& path) {
  return save(window->grab().toImage(), window->windowTitle(), path);
}

int saveShown(const QString& dir, const QString& stem) {
  int saved = 0;
  int n = 0;
  for (QWidget* shown : shownWindows()) {
    if (saveDrawing(shown, QStringLiteral("%1/%2_%3.png").arg(dir, stem).arg(++n))) ++saved;
  }
  return saved;
}

}  // namespace window_pictures
