#include "common/window_env/widget_frame_host.h"

#include <QGuiApplication>
#include <QScreen>

#include "common/window_env/window_geometry.h"

namespace marovane::ui {

std::optional<QRectF> WidgetFrameHost::frame() const {
  if (!window_ || !window_->isVisible()) return std::nullopt;
  return QRectF(window_geometry::contentRect(*window_));
}

void WidgetFrameHost::setFrame(const QRectF& frame) {
  if (window_) window_geometry::setContentRect(*window_, frame.toRect());
}

void WidgetFrameHost::setSize(const QSizeF& size) {
  if (window_) window_->resize(size.toSize());
}

void WidgetFrameHost::moveTo(const QPointF& topLeft) {
  if (window_) window_geometry::setContentRect(*window_, QRect(topLeft.toPoint(), window_->size()));
}

void WidgetFrameHost::center() {
  if (window_) window_geometry::place(*window_, window_geometry::Anchor::center);
}

bool WidgetFrameHost::isMaximized() const { return window_ && window_->isMaximized(); }

void WidgetFrameHost::maximize() {
  if (window_) window_->showMaximized();
}

std::vector<QRectF> WidgetFrameHost::screenVisibleFrames() const {
  std::vector<QRectF> frames;
  for (QScreen* screen : QGuiApplication::screens()) frames.emplace_back(screen->availableGeometry());
  return frames;
}

}  // namespace marovane::ui
