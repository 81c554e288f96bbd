#include "common/widgets/dialog/field_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <functional>

#include "common/view_elements/painted_icon.h"

namespace marovane::ui::field_icons {

namespace {

constexpr int kSize = 18;

// Draws its drawing, made on an 18 × 18 grid, at whatever size it is asked for, so a title that
// wants a larger mark gets a larger mark, not the 18 px one; dimmed for a disabled control.
QIcon drawn(const QColor& colour, std::function<void(QPainter&)> draw) {
  return paintedIcon([colour, draw = std::move(draw)](QPainter& painter, const QRect& box) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    painter.scale(box.width() / double(kSize), box.height() / double(kSize));
    painter.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    draw(painter);
  });
}

}  // namespace

QIcon lock(const QColor& colour) {
  return drawn(colour, [](QPainter& p) {
    p.drawRoundedRect(QRectF(3.5, 8, 11, 8), 1.5, 1.5);
    QPainterPath shackle;
    shackle.moveTo(6, 8);
    shackle.lineTo(6, 5.5);
    shackle.arcTo(QRectF(6, 2, 6, 7), 180, -180);
    shackle.lineTo(12, 8);
    p.drawPath(shackle);
    p.drawPoint(QPointF(9, 12));
  });
}

QIcon account(const QColor& colour) {
  return drawn(colour, [](QPainter& p) {
    p.drawEllipse(QPointF(9, 6), 3.2, 3.2);
    QPainterPath body;
    body.moveTo(3, 16);
    body.cubicTo(3.5, 11.5, 14.5, 11.5, 15, 16);
    p.drawPath(body);
  });
}

QIcon email(const QColor& colour) {
  return drawn(colour, [](QPainter& p) {
    p.drawRoundedRect(QRectF(2.5, 4.5, 13, 9.5), 1.5, 1.5);
    p.drawPolyline(QPolygonF{QPointF(3, 5.5), QPointF(9, 10), QPointF(15, 5.5)});
  });
}

QIcon eye(const QColor& colour, bool crossedOut) {
  return drawn(colour, [crossedOut](QPainter& p) {
    QPainterPath outline;
    outline.moveTo(2, 9);
    outline.quadTo(9, 1.5, 16, 9);
    outline.quadTo(9, 16.5, 2, 9);
    p.drawPath(outline);
    p.drawEllipse(QPointF(9, 9), 2.4, 2.4);
    if (crossedOut) p.drawLine(QPointF(3.5, 15), QPointF(14.5, 3));
  });
}

QIcon close(const QColor& colour) {
  return drawn(colour, [](QPainter& p) {
    p.drawLine(QPointF(4.5, 4.5), QPointF(13.5, 13.5));
    p.drawLine(QPointF(13.5, 4.5), QPointF(4.5, 13.5));
  });
}

QIcon done(const QColor& colour) {
  return drawn(colour, [](QPainter& p) { p.drawPolyline(QPolygonF{QPointF(3.5, 9.5), QPointF(7.5, 13.5), QPointF(14.5, 5)}); });
}

QIcon info(const QColor& colour) {
  return drawn(colour, [](QPainter& p) {
    p.drawEllipse(QPointF(9, 9), 7, 7);
    p.drawLine(QPointF(9, 8), QPointF(9, 13));
    p.drawPoint(QPointF(9, 5.2));
  });
}

QIcon warning(const QColor& colour) {
  return drawn(colour, [](QPainter& p) {
    p.drawPolygon(QPolygonF{QPointF(9, 2.5), QPointF(16, 15.5), QPointF(2, 15.5)});
    p.drawLine(QPointF(9, 7), QPointF(9, 11));
    p.drawPoint(QPointF(9, 13.3));
  });
}

QIcon edit(const QColor& colour) {
  return drawn(colour, [](QPainter& p) {
    p.drawPolygon(QPolygonF{QPointF(3, 15), QPointF(3.5, 12), QPointF(12, 3.5), QPointF(14.5, 6), QPointF(6, 14.5)});
    p.drawLine(QPointF(10.5, 5), QPointF(13, 7.5));
  });
}

}  // namespace marovane::ui::field_icons
