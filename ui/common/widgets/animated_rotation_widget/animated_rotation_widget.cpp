#include "common/widgets/animated_rotation_widget/animated_rotation_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include "base/accessible_role.h"

namespace marovane::ui {

AnimatedRotationWidget::AnimatedRotationWidget(QPixmap picture, std::function<void()> onPressed,
                                               std::function<void(bool)> onHover, QWidget* parent)
    : QWidget(parent),
      picture_(std::move(picture)),
      onPressed_(std::move(onPressed)),
      onHover_(std::move(onHover)),
      animation_(new QVariantAnimation(this)) {
  setCursor(Qt::PointingHandCursor);
  // Pressed like a button, so announced as one (by its accessible name or tooltip).
  setAccessibleRole(this, QAccessible::Button);
  setMinimumSize(sizeHint());
  animation_->setDuration(kTurnMs);
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    shown_ = value.toDouble();
    update();
  });
}

void AnimatedRotationWidget::setPicture(QPixmap picture) {
  picture_ = std::move(picture);
  setMinimumSize(sizeHint());
  update();
}

QSize AnimatedRotationWidget::sizeHint() const { return picture_.deviceIndependentSize().toSize(); }

void AnimatedRotationWidget::press() {
  turns_ += 1;
  animation_->stop();
  animation_->setStartValue(shown_);
  animation_->setEndValue(turns_);
  animation_->start();
  if (onPressed_) onPressed_();
}

void AnimatedRotationWidget::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QSizeF size = picture_.deviceIndependentSize();
  painter.translate(width() / 2.0, height() / 2.0);
  painter.rotate(shown_ * 360.0);
  painter.drawPixmap(QPointF(-size.width() / 2.0, -size.height() / 2.0), picture_);
}

void AnimatedRotationWidget::enterEvent(QEnterEvent* event) {
  if (onHover_) onHover_(true);
  QWidget::enterEvent(event);
}

void AnimatedRotationWidget::leaveEvent(QEvent* event) {
  if (onHover_) onHover_(false);
  QWidget::leaveEvent(event);
}

void AnimatedRotationWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) press();
  QWidget::mouseReleaseEvent(event);
}

}  // namespace marovane::ui
