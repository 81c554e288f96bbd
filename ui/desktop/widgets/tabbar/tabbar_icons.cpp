#include "desktop/widgets/tabbar/tabbar_icons.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include "common/view_elements/app_assets.h"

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

const char* const kTerminalFilled =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="%1" fill-rule="evenodd" d="M3 4h18a1 1 0 0 1 1 1v14a1 1 0 0 1-1 1H3a1 1 0 0 1-1-1V5a1 1 0 0 1 1-1zm3.3 4.3L5 9.6l2.9 2.9L5 15.4l1.3 1.3 4.2-4.2zM12 15v1.8h6V15z"/></svg>)";
const char* const kTerminalOutlined =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><g fill="none" stroke="%1" stroke-width="1.8" stroke-linejoin="round"><rect x="2.9" y="4.9" width="18.2" height="14.2" rx="1"/><path d="m6 9 3.2 3.2L6 15.4M12 15.9h6"/></g></svg>)";
const char* const kForwardSharp =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="%1" d="M12 4 10.6 5.4 16.2 11H4v2h12.2l-5.6 5.6L12 20l8-8z"/></svg>)";
const char* const kForwardOutlined =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="none" stroke="%1" stroke-width="1.8" stroke-linejoin="round" stroke-linecap="round" d="M4.5 12h14M13 6l6 6-6 6"/></svg>)";

QIcon render(const char* svg, const QColor& color) {
  const QByteArray data = QString::fromUtf8(svg).arg(color.name(QColor::HexRgb)).toUtf8();
  QSvgRenderer renderer(data);
  QIcon icon;
  for (int size : {12, 18, 24, 36, 48}) {
    QImage image = iconCanvas(QSize(size, size));
    QPainter painter(&image);
    painter.setOpacity(color.alphaF());
    renderer.render(&painter);
    painter.end();
    icon.addPixmap(paintedPixmap(image));
  }
  return icon;
}

}  // namespace

QIcon houseFilled(const QColor& color) { return render(kHouseFilled, color); }
QIcon houseOutlined(const QColor& color) { return render(kHouseOutlined, color); }
QIcon wrenchFilled(const QColor& color) { return render(kWrenchFilled, color); }
QIcon wrenchOutlined(const QColor& color) { return render(kWrenchOutlined, color); }
QIcon settings(const QColor& color) { return render(kSettings, color); }
QIcon close(const QColor& color) { return render(kClose, color); }
QIcon dropDown(const QColor& color) { return render(kDropDown, color); }
QIcon add(const QColor& color) { return render(kAdd, color); }
QIcon mouse(const QColor& color) { return render(kMouse, color); }
QIcon terminalFilled(const QColor& color) { return render(kTerminalFilled, color); }
QIcon terminalOutlined(const QColor& color) { return render(kTerminalOutlined, color); }
QIcon forwardSharp(const QColor& color) { return render(kForwardSharp, color); }
QIcon forwardOutlined(const QColor& color) { return render(kForwardOutlined, color); }

QIcon tinted(const char* svg, const QColor& color) { return render(svg, color); }

}  // namespace marovane::ui::tabbar_icons
