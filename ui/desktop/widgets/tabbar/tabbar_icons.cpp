#include "desktop/widgets/tabbar/tabbar_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <functional>
#include <initializer_list>
#include <iterator>

#include "base/svg_image.h"
#include "common/view_elements/painted_icon.h"

namespace marovane::ui::tabbar_icons {

namespace {

// 24 × 24 outlines; %1 is the tint.
const char* const kWrenchFilled =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="%1" d="M21.7 6.3a6 6 0 0 1-8 7.4l-7.5 7.5a2.1 2.1 0 0 1-3-3l7.5-7.5a6 6 0 0 1 7.4-8L14.5 6.3l.7 2.5 2.5.7z"/></svg>)";
const char* const kWrenchOutlined =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="none" stroke="%1" stroke-width="1.8" stroke-linejoin="round" d="M21 7a5.5 5.5 0 0 1-7.3 5.8L6 20.4A1.9 1.9 0 0 1 3.6 18l7.6-7.7A5.5 5.5 0 0 1 17 3l-2.9 2.9.6 2.4 2.4.6z"/></svg>)";
const char* const kClose =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path stroke="%1" stroke-width="2.2" stroke-linecap="round" d="m6.5 6.5 11 11m0-11-11 11"/></svg>)";
// Its bars are whole pixels wide at the 12 px it is shown at, so that they keep their colour
// instead of blurring into two pale half pixels.
const char* const kAdd =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path stroke="%1" stroke-width="4" d="M12 4v16M4 12h16"/></svg>)";
const char* const kMouse =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><g fill="none" stroke="%1" stroke-width="1.8"><rect x="6" y="3" width="12" height="18" rx="6"/><path stroke-linecap="round" d="M12 7v4"/></g></svg>)";

const char* const kTerminalFilled =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="%1" fill-rule="evenodd" d="M3 4h18a1 1 0 0 1 1 1v14a1 1 0 0 1-1 1H3a1 1 0 0 1-1-1V5a1 1 0 0 1 1-1zm3.3 4.3L5 9.6l2.9 2.9L5 15.4l1.3 1.3 4.2-4.2zM12 15v1.8h6V15z"/></svg>)";
const char* const kTerminalOutlined =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><g fill="none" stroke="%1" stroke-width="1.8" stroke-linejoin="round"><rect x="2.9" y="4.9" width="18.2" height="14.2" rx="1"/><path d="m6 9 3.2 3.2L6 15.4M12 15.9h6"/></g></svg>)";
const char* const kForwardSharp =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="%1" d="M12 4 10.6 5.4 16.2 11H4v2h12.2l-5.6 5.6L12 20l8-8z"/></svg>)";
const char* const kForwardOutlined =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="none" stroke="%1" stroke-width="1.8" stroke-linejoin="round" stroke-linecap="round" d="M4.5 12h14M13 6l6 6-6 6"/></svg>)";

// An icon drawn at each size it is shown at, `paint` drawing it from the origin at `opacity`.
QIcon paintedAt(qreal opacity, std::function<void(QPainter&, int size)> paint) {
  return paintedIcon([opacity, paint = std::move(paint)](QPainter& painter, const QRect& box) {
    painter.translate(box.topLeft());
    painter.setOpacity(painter.opacity() * opacity);
    paint(painter, box.width());
  });
}

QIcon render(const char* svg, const QColor& color) {
  const QByteArray data = QString::fromUtf8(svg).arg(color.name(QColor::HexRgb)).toUtf8();
  return paintedAt(color.alphaF(),
                   [data](QPainter& painter, int size) { painter.drawImage(0, 0, svgImage(data, QSize(size, size))); });
}

// The home and settings tabs' icons and the tab list's arrow, which the main window makes for its
// first frame, are drawn here rather than from SVG, so that start-up does not load the SVG
// library for them. `draw` paints on the 24 × 24 grid in the opaque tint.
QIcon drawn(const std::function<void(QPainter&, const QColor&)>& draw, const QColor& color) {
  QColor opaque = color;
  opaque.setAlphaF(1.0f);
  return paintedAt(color.alphaF(), [draw, opaque](QPainter& painter, int size) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 24.0, size / 24.0);
    draw(painter, opaque);
  });
}

void drawHouseFilled(QPainter& painter, const QColor& tint) {
  // The roof and the left wall, the floor with the door, the right wall; the lower corners round.
  const auto lines = [](QPainterPath& path, std::initializer_list<QPointF> points) {
    for (const QPointF& point : points) path.lineTo(point);
  };
  QPainterPath house(QPointF(12, 3));
  lines(house, {{2.5, 11.2}, {3.8, 12.7}, {5, 11.7}, {5, 20}});
  house.arcTo(QRectF(5, 19, 2, 2), 180, 90);
  lines(house, {{10.5, 21}, {10.5, 15}, {13.5, 15}, {13.5, 21}, {18, 21}});
  house.arcTo(QRectF(17, 19, 2, 2), 270, 90);
  lines(house, {{19, 11.7}, {20.2, 12.7}, {21.5, 11.2}});
  house.closeSubpath();
  painter.fillPath(house, tint);
}

void drawHouseOutlined(QPainter& painter, const QColor& tint) {
  painter.setPen(QPen(tint, 1.8, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
  painter.drawPolyline(QPolygonF({{3.5, 11.5}, {12, 4}, {20.5, 11.5}}));
  painter.drawPolyline(
      QPolygonF({{6, 10}, {6, 20}, {10.5, 20}, {10.5, 14}, {13.5, 14}, {13.5, 20}, {18, 20}, {18, 10}}));
}

void drawDropDown(QPainter& painter, const QColor& tint) {
  QPainterPath arrow;
  arrow.addPolygon(QPolygonF({{5, 8.5}, {12, 15.5}, {19, 8.5}}));
  arrow.closeSubpath();
  painter.fillPath(arrow, tint);
}

void drawSettings(QPainter& painter, const QColor& tint) {
  painter.setPen(QPen(tint, 2, Qt::SolidLine, Qt::FlatCap));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(QPointF(12, 12), 3.2, 3.2);
  painter.drawEllipse(QPointF(12, 12), 6.5, 6.5);
  const QLineF spokes[] = {{12, 2.5, 12, 5.5},     {12, 18.5, 12, 21.5},   {2.5, 12, 5.5, 12},
                           {18.5, 12, 21.5, 12},   {5.3, 5.3, 7.4, 7.4},   {16.6, 16.6, 18.7, 18.7},
                           {5.3, 18.7, 7.4, 16.6}, {16.6, 7.4, 18.7, 5.3}};
  painter.drawLines(spokes, static_cast<int>(std::size(spokes)));
}

}  // namespace

QIcon houseFilled(const QColor& color) { return drawn(drawHouseFilled, color); }
QIcon houseOutlined(const QColor& color) { return drawn(drawHouseOutlined, color); }
QIcon wrenchFilled(const QColor& color) { return render(kWrenchFilled, color); }
QIcon wrenchOutlined(const QColor& color) { return render(kWrenchOutlined, color); }
QIcon settings(const QColor& color) { return drawn(drawSettings, color); }
QIcon close(const QColor& color) { return render(kClose, color); }
QIcon dropDown(const QColor& color) { return drawn(drawDropDown, color); }
QIcon add(const QColor& color) { return render(kAdd, color); }
QIcon mouse(const QColor& color) { return render(kMouse, color); }
QIcon terminalFilled(const QColor& color) { return render(kTerminalFilled, color); }
QIcon terminalOutlined(const QColor& color) { return render(kTerminalOutlined, color); }
QIcon forwardSharp(const QColor& color) { return render(kForwardSharp, color); }
QIcon forwardOutlined(const QColor& color) { return render(kForwardOutlined, color); }

QIcon tinted(const char* svg, const QColor& color) { return render(svg, color); }

}  // namespace marovane::ui::tabbar_icons
