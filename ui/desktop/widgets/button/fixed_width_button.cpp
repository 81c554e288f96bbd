#include "desktop/widgets/button/fixed_width_button.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace marovane::ui {

namespace {

constexpr int kPadding = 8;
constexpr int kRadius = 10;
constexpr int kLargest = 20;
constexpr int kSmallest = 12;
const QColor kAccent(0x00, 0x74, 0x59);
const QColor kHoverOutline(0x99, 0x99, 0x99);

}  // namespace

FixedWidthButton::FixedWidthButton(std::function<void()> onPressed, const QString& translatedLabel, QWidget* parent)
    : QWidget(parent), onPressed_(std::move(onPressed)), label_(translatedLabel) {
  setFixedWidth(kWidth);
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(label_);
  setAttribute(Qt::WA_Hover);
}

int FixedWidthButton::labelPixelSize() const {
  QFont font = this->font();
  for (int size = kLargest; size > kSmallest; --size) {
    font.setPixelSize(size);
    if (QFontMetrics(font).horizontalAdvance(label_) <= kWidth - 2 * kPadding) return size;
  }
  return kSmallest;
}

QSize FixedWidthButton::sizeHint() const { return {kWidth, kLargest + 2 * kPadding + 6}; }

void FixedWidthButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(QPen(pressed_ ? kAccent : hovered_ ? kHoverOutline : QColor(Qt::white), 1));
  painter.setBrush(pressed_ ? QBrush(kAccent) : Qt::NoBrush);
  painter.drawRoundedRect(frame, kRadius, kRadius);
  QFont font = this->font();
  font.setPixelSize(labelPixelSize());
  painter.setFont(font);
  painter.setPen(Qt::white);
  const QRect text = rect().adjusted(kPadding, 0, -kPadding, 0);
  painter.drawText(text, Qt::AlignCenter, QFontMetrics(font).elidedText(label_, Qt::ElideRight, text.width()));
}

void FixedWidthButton::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QWidget::enterEvent(event);
}

void FixedWidthButton::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QWidget::leaveEvent(event);
}

void FixedWidthButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    pressed_ = true;
    update();
  }
  QWidget::mousePressEvent(event);
}

void FixedWidthButton::mouseReleaseEvent(QMouseEvent* event) {
  const bool wasPressed = pressed_;
  pressed_ = false;
  update();
  if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onPressed_) {
    onPressed_();
  }
  QWidget::mouseReleaseEvent(event);
}

}  // namespace marovane::ui
