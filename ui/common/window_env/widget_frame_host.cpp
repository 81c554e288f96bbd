#include "common/window_env/widget_frame_host.h"

#include <QGuiApplication>
#include <QScreen>

namespace marovane::ui {

std::optional<QRectF> WidgetFrameHost::frame() const {
  if (!window_ || !window_->isVisible()) return std::nullopt;
  return QRectF(window_->pos(), window_->size());
}

void WidgetFrameHost::setFrame(const QRectF& frame) {
  if (!window_) return;
  window_->resize(frame.size().toSize());
  window_->move(frame.topLeft().toPoint());
}

void WidgetFrameHost::setSize(const QSizeF& size) {
  if (window_) window_->resize(size.toSize());
}

void WidgetFrameHost::moveTo(const QPointF& topLeft) {
  if (window_) window_->move(topLeft.toPoint());
}

void WidgetFrameHost::center() {
  if (!window_) return;
  QScreen* screen = window_->screen() != nullptr ? window_->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  QRect area = screen->availableGeometry();
  QRect frame(QPoint(), window_->size());
  frame.moveCenter(area.center());
  window_->move(frame.topLeft());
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
