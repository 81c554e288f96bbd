#include "common/view_elements/painted_icon.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

#include "common/view_elements/app_assets.h"

namespace marovane::ui {

namespace {

QSize square(const QSize& box) {
  const int side = std::max(0, std::min(box.width(), box.height()));
  return {side, side};
}

class PaintedIconEngine : public QIconEngine {
 public:
  PaintedIconEngine(IconPainting paint, qreal disabledOpacity)
      : paint_(std::make_shared<const IconPainting>(std::move(paint))), disabledOpacity_(disabledOpacity) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    painter->save();
    if (mode == QIcon::Disabled) painter->setOpacity(painter->opacity() * disabledOpacity_);
    (*paint_)(*painter, rect);
    painter->restore();
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return scaledPixmap(size, mode, state, 1.0);
  }

  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    const QSize pixels = square(size) * scale;
    if (pixels.isEmpty()) return {};
    const Key key{pixels.width(), mode == QIcon::Disabled, scale};
    auto found = drawn_.find(key);
    if (found == drawn_.end()) {
      QImage image = iconCanvas(pixels);
      {
        QPainter painter(&image);
        paint(&painter, QRect(QPoint(0, 0), pixels), mode, state);
      }
      image.setDevicePixelRatio(scale);
      found = drawn_.emplace(key, QPixmap::fromImage(std::move(image))).first;
    }
    return found->second;
  }

  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return square(size); }
  // A copy draws the same drawing; what this one painted is not handed on.
  QIconEngine* clone() const override { return new PaintedIconEngine(*this); }

 private:
  PaintedIconEngine(const PaintedIconEngine& other)
      : QIconEngine(other), paint_(other.paint_), disabledOpacity_(other.disabledOpacity_) {}

  // The side in pixels, whether disabled, and the scale the pixmap is made for.
  using Key = std::tuple<int, bool, qreal>;
  std::shared_ptr<const IconPainting> paint_;
  qreal disabledOpacity_;
  std::map<Key, QPixmap> drawn_;
};

}  // namespace

QIcon paintedIcon(IconPainting paint, qreal disabledOpacity) {
  return QIcon(new PaintedIconEngine(std::move(paint), disabledOpacity));
}

}  // namespace marovane::ui
