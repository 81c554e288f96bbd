#include "common/widgets/peer_card/peer_card_badges.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "common/widgets/peer_card/peer_card_texts.h"

namespace marovane::ui {

void paintOnlineDot(QPainter& painter, QPointF center, bool online) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(onlineDotColor(online));
  painter.drawEllipse(center, kOnlineDotRadius, kOnlineDotRadius);
  painter.restore();
}

void paintMoreButton(QPainter& painter, QPointF center, bool hovered, bool invert, const MoreButtonColors& colors) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const bool pageColour = hovered != invert;
  painter.setBrush(pageColour ? colors.page : colors.card);
  painter.drawEllipse(center, kMoreButtonRadius, kMoreButtonRadius);
  QColor dots = colors.title;
  if (!hovered) dots.setAlphaF(0.5f);
  painter.setBrush(dots);
  // Three dots spread over the 18 px icon box.
  for (int i = -1; i <= 1; ++i) painter.drawEllipse(center + QPointF(0, i * 5.0), 1.8, 1.8);
  painter.restore();
}

void paintKeyBadge(QPainter& painter, QRectF box, const QColor& color) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal s = std::min(box.width(), box.height());
  QPen pen(color, std::max(1.0, s / 8));
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  const qreal bow = s * 0.42;
  painter.drawEllipse(QRectF(box.left() + pen.widthF() / 2, box.top() + pen.widthF() / 2, bow, bow));
  const QPointF start(box.left() + bow * 0.85, box.top() + bow * 0.85);
  const QPointF end(box.left() + s * 0.95, box.top() + s * 0.95);
  painter.drawLine(start, end);
  // Two teeth across the shaft.
  const QPointF along = (end - start) / 4;
  const QPointF across(along.y(), -along.x());
  for (qreal t : {2.4, 3.4}) painter.drawLine(start + along * t, start + along * t + across * 0.8);
  painter.restore();
}

void paintSelectionBox(QPainter& painter, QRectF box, bool checked, bool anchor, const QColor& frame) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF inner = box.adjusted(3, 3, -3, -3);
  if (checked) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(selectionAccent());
    painter.drawRoundedRect(inner, 2, 2);
    QPen tick(Qt::white, 2);
    tick.setCapStyle(Qt::RoundCap);
    painter.setPen(tick);
    QPainterPath mark;
    mark.moveTo(inner.left() + inner.width() * 0.22, inner.center().y());
    mark.lineTo(inner.left() + inner.width() * 0.42, inner.bottom() - inner.height() * 0.25);
    mark.lineTo(inner.right() - inner.width() * 0.2, inner.top() + inner.height() * 0.25);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(mark);
  } else {
    painter.setPen(QPen(frame, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(inner.adjusted(1, 1, -1, -1), 2, 2);
  }
  if (anchor) {
    painter.setPen(QPen(selectionAccent(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
  }
  painter.restore();
}

MoreButton::MoreButton(bool invert, QWidget* parent) : QAbstractButton(parent), invert_(invert) {
  setCursor(Qt::PointingHandCursor);
  setFixedSize(sizeHint());
}

QSize MoreButton::sizeHint() const { return {int(2 * kMoreButtonRadius), int(2 * kMoreButtonRadius)}; }

void MoreButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const MoreButtonColors colors{palette().color(QPalette::WindowText), palette().color(QPalette::Base),
                                palette().color(QPalette::Window)};
  paintMoreButton(painter, QRectF(rect()).center(), hovered_, invert_, colors);
}

void MoreButton::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void MoreButton::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

}  // namespace marovane::ui
