#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <functional>

class QPainter;
class QWidget;

namespace marovane::ui {

// The toolbar's single-colour pictures by asset path ("assets/close.svg", ...), drawn in
// `color` at `size` x `size`; an unknown path gives an empty picture.
QPixmap toolbarIcon(const QString& assetPath, const QColor& color, int size, qreal devicePixelRatio = 1.0);

// The picture of a widget that paints it again and again (over the remote screen, with every
// frame beneath): rendered anew only when its path, colour, size or pixel ratio changes.
class ToolbarPicture {
 public:
  const QPixmap& get(const QString& assetPath, const QColor& color, int size, qreal devicePixelRatio);

 private:
  QString path_;
  QColor color_;
  int size_ = 0;
  qreal ratio_ = 0;
  QPixmap pixmap_;
};

// The background of a toolbar widget over the remote screen, which repaints it with every frame
// beneath: `draw` paints it into a pixmap once per size, pixel ratio, palette and `variant`
// (what else it depends on), and after that it is only copied.
class CachedBackground {
 public:
  void paint(const QWidget& widget, QPainter& painter, qint64 variant, const std::function<void(QPainter&)>& draw);

 private:
  QPixmap pixmap_;
  QSize size_;
  qreal ratio_ = 0;
  qint64 palette_ = 0;
  qint64 variant_ = -1;
};

}  // namespace marovane::ui
