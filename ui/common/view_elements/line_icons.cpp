#include "common/view_elements/line_icons.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <algorithm>

#include "base/follow_palette.h"
#include "common/view_elements/app_assets.h"

namespace marovane::ui {

namespace {

// Every icon is drawn on a 24 × 24 grid; strokes are 2 units wide.
constexpr qreal kGrid = 24.0;
constexpr qreal kStroke = 2.0;

QPainterPath star(QPointF centre, qreal outer, qreal inner) {
  QPainterPath path;
  for (int i = 0; i < 10; ++i) {
    const qreal radius = i % 2 == 0 ? outer : inner;
    const qreal angle = qDegreesToRadians(-90.0 + 36.0 * i);
    const QPointF point(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
    if (i == 0) {
      path.moveTo(point);
    } else {
      path.lineTo(point);
    }
  }
  path.closeSubpath();
  return path;
}

// The strokes of `lines`, as an area that a filled shape leaves open.
QPainterPath strokesOf(const QPainterPath& lines) {
  QPainterPathStroker stroker;
  stroker.setWidth(kStroke);
  stroker.setCapStyle(Qt::RoundCap);
  stroker.setJoinStyle(Qt::RoundJoin);
  return stroker.createStroke(lines);
}

void drawClock(QPainter& p, const QColor& c) {
  QPainterPath face;
  face.addEllipse(QRectF(2, 2, 20, 20));
  QPainterPath hands;
  hands.moveTo(12, 6.5);
  hands.lineTo(12, 12);
  hands.lineTo(16, 14.5);
  p.fillPath(face.subtracted(strokesOf(hands)), c);
}

void drawCompass(QPainter& p, const QColor& c) {
  p.drawEllipse(QRectF(3, 3, 18, 18));
  QPainterPath needle;
  needle.moveTo(16, 8);
  needle.lineTo(13.4, 13.4);
  needle.lineTo(8, 16);
  needle.lineTo(10.6, 10.6);
  needle.closeSubpath();
  p.fillPath(needle, c);
}

void drawAddressBook(QPainter& p, const QColor& c) {
  p.drawRoundedRect(QRectF(5, 3, 15, 18), 2, 2);
  // The rings of the spine and a card's person.
  for (qreal y : {7.0, 12.0, 17.0}) p.drawLine(QPointF(3, y), QPointF(7, y));
  p.setBrush(c);
  p.drawEllipse(QRectF(11, 7.5, 4, 4));
  p.setBrush(Qt::NoBrush);
  QPainterPath shoulders;
  shoulders.moveTo(9.5, 17);
  shoulders.quadTo(13, 12.5, 16.5, 17);
  p.drawPath(shoulders);
}

void drawDeviceGroup(QPainter& p) {
  // Two screens, one in front of the other, on a stand.
  p.drawRoundedRect(QRectF(7, 3, 14, 10), 1.5, 1.5);
  p.drawRoundedRect(QRectF(3, 8, 13, 9), 1.5, 1.5);
  p.drawLine(QPointF(9.5, 17), QPointF(9.5, 20.5));
  p.drawLine(QPointF(6, 20.5), QPointF(13, 20.5));
}

void drawHelp(QPainter& p, const QColor& c) {
  p.drawEllipse(QRectF(3, 3, 18, 18));
  QPainterPath hook;
  hook.moveTo(9.5, 9.5);
  hook.cubicTo(9.5, 6.5, 14.5, 6.5, 14.5, 9.5);
  hook.cubicTo(14.5, 11.5, 12, 11.5, 12, 14);
  p.drawPath(hook);
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawEllipse(QPointF(12, 17), 1.2, 1.2);
}

void drawSelectAll(QPainter& p) {
  p.drawRoundedRect(QRectF(7, 7, 14, 14), 2, 2);
  p.drawPolyline(QPolygonF({QPointF(3, 17), QPointF(3, 3), QPointF(17, 3)}));
  p.drawPolyline(QPolygonF({QPointF(10.5, 14), QPointF(13, 16.5), QPointF(17.5, 11.5)}));
}

void drawDeleteBin(QPainter& p) {
  p.drawLine(QPointF(4, 6), QPointF(20, 6));
  p.drawPolyline(QPolygonF({QPointF(9, 6), QPointF(9, 3.5), QPointF(15, 3.5), QPointF(15, 6)}));
  QPainterPath bin;
  bin.moveTo(6, 6);
  bin.lineTo(7, 20.5);
  bin.lineTo(17, 20.5);
  bin.lineTo(18, 6);
  p.drawPath(bin);
  p.drawLine(QPointF(10, 10), QPointF(10, 17));
  p.drawLine(QPointF(14, 10), QPointF(14, 17));
}

void drawTag(QPainter& p, const QColor& c) {
  QPainterPath tag;
  tag.moveTo(3, 3);
  tag.lineTo(12, 3);
  tag.lineTo(21, 12);
  tag.lineTo(12, 21);
  tag.lineTo(3, 12);
  tag.closeSubpath();
  p.drawPath(tag);
  p.setBrush(c);
  p.drawEllipse(QPointF(7.5, 7.5), 1.5, 1.5);
}

void drawOpenInNew(QPainter& p) {
  p.drawPolyline(QPolygonF({QPointF(11, 4), QPointF(4, 4), QPointF(4, 20), QPointF(20, 20), QPointF(20, 13)}));
  p.drawLine(QPointF(11, 13), QPointF(20, 4));
  p.drawPolyline(QPolygonF({QPointF(14, 4), QPointF(20, 4), QPointF(20, 10)}));
}

void drawCloudOff(QPainter& p) {
  QPainterPath cloud;
  cloud.moveTo(7, 19);
  cloud.cubicTo(2, 19, 2, 12, 6.5, 11.5);
  cloud.cubicTo(7.5, 5, 16.5, 5, 17.5, 10.5);
  cloud.cubicTo(22.5, 11, 22.5, 19, 17, 19);
  cloud.closeSubpath();
  p.drawPath(cloud);
  p.drawLine(QPointF(3, 3), QPointF(21, 21));
}

void drawVisibility(QPainter& p) {
  QPainterPath eye;
  eye.moveTo(2, 12);
  eye.quadTo(12, 2, 22, 12);
  eye.quadTo(12, 22, 2, 12);
  p.drawPath(eye);
  p.drawEllipse(QPointF(12, 12), 3.2, 3.2);
}

void drawEdit(QPainter& p) {
  QPainterPath pencil;
  pencil.moveTo(4, 20);
  pencil.lineTo(5, 15.5);
  pencil.lineTo(16, 4.5);
  pencil.lineTo(19.5, 8);
  pencil.lineTo(8.5, 19);
  pencil.closeSubpath();
  p.drawPath(pencil);
  p.drawLine(QPointF(13.5, 7), QPointF(17, 10.5));
}

void drawSecurity(QPainter& p) {
  QPainterPath shield;
  shield.moveTo(12, 2.5);
  shield.lineTo(20, 5.5);
  shield.lineTo(20, 11);
  shield.cubicTo(20, 16, 16.5, 19.5, 12, 21.5);
  shield.cubicTo(7.5, 19.5, 4, 16, 4, 11);
  shield.lineTo(4, 5.5);
  shield.closeSubpath();
  p.drawPath(shield);
  p.drawPolyline(QPolygonF({QPointF(8.5, 12), QPointF(11, 14.5), QPointF(15.5, 9.5)}));
}

void drawPerson(QPainter& p) {
  p.drawEllipse(QRectF(8, 3, 8, 8));
  QPainterPath body;
  body.moveTo(4, 21);
  body.cubicTo(4, 14, 20, 14, 20, 21);
  p.drawPath(body);
}

void drawInfo(QPainter& p, const QColor& c) {
  QPainterPath face;
  face.addEllipse(QRectF(2, 2, 20, 20));
  QPainterPath stem;
  stem.moveTo(12, 11);
  stem.lineTo(12, 17);
  QPainterPath dot;
  dot.addEllipse(QPointF(12, 7.5), 1.3, 1.3);
  p.fillPath(face.subtracted(strokesOf(stem)).subtracted(dot), c);
}

void drawKey(QPainter& p) {
  p.drawEllipse(QRectF(3, 8, 8, 8));
  p.drawLine(QPointF(11, 12), QPointF(21, 12));
  p.drawLine(QPointF(17, 12), QPointF(17, 15.5));
  p.drawLine(QPointF(20, 12), QPointF(20, 15));
}

void drawSearch(QPainter& p) {
  p.drawEllipse(QRectF(4, 4, 12, 12));
  p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
}

void drawGridView(QPainter& p) {
  for (qreal x : {4.0, 13.0}) {
    for (qreal y : {4.0, 13.0}) p.drawRoundedRect(QRectF(x, y, 7, 7), 1, 1);
  }
}

void drawTileView(QPainter& p) {
  p.drawRoundedRect(QRectF(4, 4, 16, 7), 1, 1);
  p.drawRoundedRect(QRectF(4, 13, 16, 7), 1, 1);
}

void drawListView(QPainter& p, const QColor& c) {
  for (qreal y : {6.0, 12.0, 18.0}) {
    p.drawLine(QPointF(9, y), QPointF(20, y));
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(5, y), 1.4, 1.4);
    p.restore();
  }
}

void drawSort(QPainter& p) {
  p.drawLine(QPointF(4, 6), QPointF(20, 6));
  p.drawLine(QPointF(4, 12), QPointF(15, 12));
  p.drawLine(QPointF(4, 18), QPointF(10, 18));
}

void drawRefresh(QPainter& p, const QColor& c) {
  // Most of a circle, open at the top right, with the arrow's head at its end.
  p.drawArc(QRectF(4.5, 4.5, 15, 15), 60 * 16, 290 * 16);
  QPainterPath head;
  head.moveTo(20.5, 3.5);
  head.lineTo(20.5, 10);
  head.lineTo(14, 10);
  head.closeSubpath();
  p.fillPath(head, c);
}

void drawSettings(QPainter& p) {
  // Eight teeth around a wheel with a hole in its middle.
  QPainterPath wheel;
  constexpr int kTeeth = 8;
  for (int i = 0; i < kTeeth * 4; ++i) {
    const qreal radius = (i % 4 == 1 || i % 4 == 2) ? 9.5 : 7.2;
    const qreal angle = qDegreesToRadians(360.0 * i / (kTeeth * 4) - 90.0 + 360.0 / (kTeeth * 8));
    const QPointF point(12 + radius * std::cos(angle), 12 + radius * std::sin(angle));
    if (i == 0) {
      wheel.moveTo(point);
    } else {
      wheel.lineTo(point);
    }
  }
  wheel.closeSubpath();
  p.drawPath(wheel);
  p.drawEllipse(QPointF(12, 12), 3, 3);
}

void drawFolder(QPainter& p) {
  QPainterPath folder;
  folder.moveTo(3, 6.5);
  folder.quadTo(3, 5, 4.5, 5);
  folder.lineTo(9.5, 5);
  folder.lineTo(11.5, 7);
  folder.lineTo(19.5, 7);
  folder.quadTo(21, 7, 21, 8.5);
  folder.lineTo(21, 17.5);
  folder.quadTo(21, 19, 19.5, 19);
  folder.lineTo(4.5, 19);
  folder.quadTo(3, 19, 3, 17.5);
  folder.closeSubpath();
  p.drawPath(folder);
}

void drawScreen(QPainter& p) {
  p.drawRoundedRect(QRectF(3, 4, 18, 12), 1.5, 1.5);
  p.drawLine(QPointF(12, 16), QPointF(12, 20));
  p.drawLine(QPointF(8, 20), QPointF(16, 20));
}

}  // namespace

void paintLineIcon(QPainter& painter, LineIcon icon, const QRectF& box, const QColor& color) {
  const qreal side = std::min(box.width(), box.height());
  if (side <= 0) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
  painter.scale(side / kGrid, side / kGrid);
  painter.setPen(QPen(color, kStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  switch (icon) {
    case LineIcon::clock:
      drawClock(painter, color);
      break;
    case LineIcon::star:
      painter.drawPath(star(QPointF(12, 12.8), 10, 4.2));
      break;
    case LineIcon::compass:
      drawCompass(painter, color);
      break;
    case LineIcon::addressBook:
      drawAddressBook(painter, color);
      break;
    case LineIcon::deviceGroup:
      drawDeviceGroup(painter);
      break;
    case LineIcon::help:
      drawHelp(painter, color);
      break;
    case LineIcon::checkboxOutline:
      painter.drawRoundedRect(QRectF(4, 4, 16, 16), 2.5, 2.5);
      break;
    case LineIcon::selectAll:
      drawSelectAll(painter);
      break;
    case LineIcon::clear:
      painter.drawLine(QPointF(6, 6), QPointF(18, 18));
      painter.drawLine(QPointF(18, 6), QPointF(6, 18));
      break;
    case LineIcon::done:
      painter.drawPolyline(QPolygonF({QPointF(5, 12.5), QPointF(9.5, 17), QPointF(19, 7)}));
      break;
    case LineIcon::deleteBin:
      drawDeleteBin(painter);
      break;
    case LineIcon::tag:
      drawTag(painter, color);
      break;
    case LineIcon::openInNew:
      drawOpenInNew(painter);
      break;
    case LineIcon::cloudOff:
      drawCloudOff(painter);
      break;
    case LineIcon::visibility:
      drawVisibility(painter);
      break;
    case LineIcon::edit:
      drawEdit(painter);
      break;
    case LineIcon::security:
      drawSecurity(painter);
      break;
    case LineIcon::person:
      drawPerson(painter);
      break;
    case LineIcon::info:
      drawInfo(painter, color);
      break;
    case LineIcon::key:
      drawKey(painter);
      break;
    case LineIcon::starFilled:
      painter.setBrush(color);
      painter.drawPath(star(QPointF(12, 12.8), 10, 4.2));
      break;
    case LineIcon::search:
      drawSearch(painter);
      break;
    case LineIcon::gridView:
      drawGridView(painter);
      break;
    case LineIcon::tileView:
      drawTileView(painter);
      break;
    case LineIcon::listView:
      drawListView(painter, color);
      break;
    case LineIcon::sort:
      drawSort(painter);
      break;
    case LineIcon::refresh:
      drawRefresh(painter, color);
      break;
    case LineIcon::settings:
      drawSettings(painter);
      break;
    case LineIcon::folder:
      drawFolder(painter);
      break;
    case LineIcon::screen:
      drawScreen(painter);
      break;
    case LineIcon::moreVert:
      painter.setPen(Qt::NoPen);
      painter.setBrush(color);
      for (const qreal y : {5.0, 12.0, 19.0}) painter.drawEllipse(QPointF(12, y), 2.0, 2.0);
      break;
  }
  painter.restore();
}

void paintLineIcon(QPainter& painter, const PaletteLineIcon& icon, QPointF centre, const QPalette& palette) {
  painter.save();
  painter.translate(centre);
  painter.rotate(icon.turn);
  const qreal half = icon.size / 2.0;
  paintLineIcon(painter, icon.icon, QRectF(-half, -half, icon.size, icon.size), icon.fixed.value_or(palette.color(icon.role)));
  painter.restore();
}

QPixmap lineIconPixmap(LineIcon icon, const QColor& color, int size, qreal devicePixelRatio) {
  const int pixels = std::max(1, qRound(size * devicePixelRatio));
  QImage image = iconCanvas(QSize(pixels, pixels));
  {
    QPainter painter(&image);
    paintLineIcon(painter, icon, QRectF(0, 0, pixels, pixels), color);
  }
  image.setDevicePixelRatio(devicePixelRatio);
  return paintedPixmap(image);
}

QIcon lineIcon(LineIcon icon, const QColor& color, int size) {
  QIcon result;
  result.addPixmap(lineIconPixmap(icon, color, size, 1.0));
  result.addPixmap(lineIconPixmap(icon, color, size, 2.0));
  return result;
}

void followLineIcon(QLabel* label, LineIcon icon, int size, QPalette::ColorRole role, std::optional<QColor> fixed) {
  followPalette(label, role, [label, icon, size, fixed](const QColor& color) {
    label->setPixmap(lineIconPixmap(icon, fixed.value_or(color), size, label->devicePixelRatioF()));
  });
}

}  // namespace marovane::ui
