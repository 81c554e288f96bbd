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
    : QAbstractButton(parent) {
  setText(translatedLabel);
  setFixedWidth(kWidth);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  connect(this, &QAbstractButton::pressed, this, [this] { update(); });
  connect(this, &QAbstractButton::released, this, [this] { update(); });
  if (onPressed) connect(this, &QAbstractButton::clicked, this, [onPressed = std::move(onPressed)] { onPressed(); });
}

int FixedWidthButton::labelPixelSize() const {
  QFont font = this->font();
  for (int size = kLargest; size > kSmallest; --size) {
    font.setPixelSize(size);
    if (QFontMetrics(font).horizontalAdvance(text()) <= kWidth - 2 * kPadding) return size;
  }
  return kSmallest;
}

QSize FixedWidthButton::sizeHint() const { return {kWidth, kLargest + 2 * kPadding + 6}; }

void FixedWidthButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(QPen(isDown() ? kAccent : hovered_ ? kHoverOutline : QColor(Qt::white), 1));
  painter.setBrush(isDown() ? QBrush(kAccent) : Qt::NoBrush);
  painter.drawRoundedRect(frame, kRadius, kRadius);
  QFont font = this->font();
  font.setPixelSize(labelPixelSize());
  painter.setFont(font);
  painter.setPen(Qt::white);
  const QRect area = rect().adjusted(kPadding, 0, -kPadding, 0);
  painter.drawText(area, Qt::AlignCenter, QFontMetrics(font).elidedText(text(), Qt::ElideRight, area.width()));
}

void FixedWidthButton::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void FixedWidthButton::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

}  // namespace marovane::ui
