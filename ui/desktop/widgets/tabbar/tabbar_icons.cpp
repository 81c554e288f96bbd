#include "desktop/widgets/tabbar/tabbar_icons.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace marovane::ui::tabbar_icons {

namespace {

// 24 × 24 outlines; %1 is the tint.
const char* const kHouseFilled =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="%1" d="M12 3 2.5 11.2l1.3 1.5L5 11.7V20a1 1 0 0 0 1 1h4.5v-6h3v6H18a1 1 0 0 0 1-1v-8.3l1.2 1 1.3-1.5z"/></svg>)";
const char* const kHouseOutlined =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="none" stroke="%1" stroke-width="1.8" stroke-linejoin="round" d="M3.5 11.5 12 4l8.5 7.5M6 10v10h4.5v-6h3v6H18V10"/></svg>)";
const char* const kWrenchFilled =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="%1" d="M21.7 6.3a6 6 0 0 1-8 7.4l-7.5 7.5a2.1 2.1 0 0 1-3-3l7.5-7.5a6 6 0 0 1 7.4-8L14.5 6.3l.7 2.5 2.5.7z"/></svg>)";
const char* const kWrenchOutlined =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="none" stroke="%1" stroke-width="1.8" stroke-linejoin="round" d="M21 7a5.5 5.5 0 0 1-7.3 5.8L6 20.4A1.9 1.9 0 0 1 3.6 18l7.6-7.7A5.5 5.5 0 0 1 17 3l-2.9 2.9.6 2.4 2.4.6z"/></svg>)";
const char* const kSettings =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><g fill="none" stroke="%1" stroke-width="2"><circle cx="12" cy="12" r="3.2"/><path d="M12 2.5v3M12 18.5v3M2.5 12h3M18.5 12h3M5.3 5.3l2.1 2.1M16.6 16.6l2.1 2.1M5.3 18.7l2.1-2.1M16.6 7.4l2.1-2.1"/><circle cx="12" cy="12" r="6.5"/></g></svg>)";
const char* const kClose =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path stroke="%1" stroke-width="2.2" stroke-linecap="round" d="m6.5 6.5 11 11m0-11-11 11"/></svg>)";
const char* const kDropDown =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="%1" d="m5 8.5 7 7 7-7z"/></svg>)";
const char* const kAdd =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path stroke="%1" stroke-width="2.4" stroke-linecap="round" d="M12 4v16M4 12h16"/></svg>)";
const char* const kMouse =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><g fill="none" stroke="%1" stroke-width="1.8"><rect x="6" y="3" width="12" height="18" rx="6"/><path stroke-linecap="round" d="M12 7v4"/></g></svg>)";

}  // namespace

QIcon houseFilled(const QColor& color) { return tinted(kHouseFilled, color); }
QIcon houseOutlined(const QColor& color) { return tinted(kHouseOutlined, color); }
QIcon wrenchFilled(const QColor& color) { return tinted(kWrenchFilled, color); }
QIcon wrenchOutlined(const QColor& color) { return tinted(kWrenchOutlined, color); }
QIcon settings(const QColor& color) { return tinted(kSettings, color); }
QIcon close(const QColor& color) { return tinted(kClose, color); }
QIcon dropDown(const QColor& color) { return tinted(kDropDown, color); }
QIcon add(const QColor& color) { return tinted(kAdd, color); }
QIcon mouse(const QColor& color) { return tinted(kMouse, color); }

QIcon tinted(const char* svg, const QColor& color) {
  const QByteArray data = QString::fromUtf8(svg).arg(color.name(QColor::HexRgb)).toUtf8();
  QSvgRenderer renderer(data);
  QIcon icon;
  for (int size : {12, 18, 24, 36, 48}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setOpacity(color.alphaF());
    renderer.render(&painter);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace marovane::ui::tabbar_icons
