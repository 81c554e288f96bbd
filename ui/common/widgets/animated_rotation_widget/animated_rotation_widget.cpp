#include "common/widgets/animated_rotation_widget/animated_rotation_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "base/accessible_role.h"

namespace marovane::ui {

AnimatedRotationWidget::AnimatedRotationWidget(QWidget* content, std::function<void()> onPressed,
                                               std::function<void(bool)> onHover, QWidget* parent)
    : QWidget(parent),
      content_(content),
      onPressed_(std::move(onPressed)),
      onHover_(std::move(onHover)),
      animation_(new QVariantAnimation(this)) {
  setCursor(Qt::PointingHandCursor);
  // Pressed like a button, so announced as one (by its accessible name or tooltip).
  setAccessibleRole(this, QAccessible::Button);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(content_);
  // The content is drawn turned by this widget, not by itself.
  content_->hide();
  setMinimumSize(content_->sizeHint());
  setToolTip(content_->toolTip());
  animation_->setDuration(kTurnMs);
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    shown_ = value.toDouble();
    update();
  });
}

void AnimatedRotationWidget::press() {
  turns_ += 1;
  animation_->stop();
  animation_->setStartValue(shown_);
  animation_->setEndValue(turns_);
  animation_->start();
  if (onPressed_) onPressed_();
}

void AnimatedRotationWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // The content alone, without a background of its own.
  const qreal ratio = devicePixelRatioF();
  QPixmap picture(content_->size() * ratio);
  picture.setDevicePixelRatio(ratio);
  picture.fill(Qt::transparent);
  content_->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
  painter.translate(width() / 2.0, height() / 2.0);
  painter.rotate(shown_ * 360.0);
  painter.drawPixmap(QPointF(-picture.width() / 2.0 / picture.devicePixelRatio(),
                             -picture.height() / 2.0 / picture.devicePixelRatio()),
                     picture);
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
