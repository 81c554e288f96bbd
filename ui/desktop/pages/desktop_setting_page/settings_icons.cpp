#include "desktop/pages/desktop_setting_page/settings_icons.h"

#include <QPainter>
#include <map>

#include "desktop/widgets/tabbar/tabbar_icons.h"

namespace marovane::ui::settings_icons {

namespace {

// 24 × 24 drawings; %1 is the tint.
const std::map<QString, const char*>& drawings() {
  static const auto* table = new std::map<QString, const char*>{
      {QStringLiteral("gearOutlined"),
       R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><g fill="none" stroke="%1" stroke-width="1.7" stroke-linejoin="round"><path d="M10.3 3h3.4l.5 2.4 1.6.9 2.3-.8 1.7 2.9-1.8 1.6v1.9l1.8 1.6-1.7 2.9-2.3-.8-1.6.9-.5 2.5h-3.4l-.5-2.5-1.6-.9-2.3.8L4.2 15l1.8-1.6v-1.9L4.2 9.9 5.9 7l2.3.8 1.6-.9z"/><circle cx="12" cy="12" r="2.8"/></g></svg>)"},
      {QStringLiteral("gearFilled"),
       R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="%1" fill-rule="evenodd" d="M10.3 3h3.4l.5 2.4 1.6.9 2.3-.8 1.7 2.9-1.8 1.6v1.9l1.8 1.6-1.7 2.9-2.3-.8-1.6.9-.5 2.5h-3.4l-.5-2.5-1.6-.9-2.3.8L4.2 15l1.8-1.6v-1.9L4.2 9.9 5.9 7l2.3.8 1.6-.9zM12 9.2a2.8 2.8 0 1 0 0 5.6 2.8 2.8 0 0 0 0-5.6z"/></svg>)"},
      {QStringLiteral("padlockOutlined"),
       R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><g fill="none" stroke="%1" stroke-width="1.7" stroke-linejoin="round"><rect x="5" y="10.5" width="14" height="10" rx="1.8"/><path d="M8 10.5V7.5a4 4 0 0 1 8 0v3"/><path stroke-linecap="round" d="M12 14.5v2"/></g></svg>)"},
      {QStringLiteral("padlockFilled"),
       R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="none" stroke="%1" stroke-width="1.9" d="M8 11V7.5a4 4 0 0 1 8 0V11"/><path fill="%1" fill-rule="evenodd" d="M6.8 10h10.4c1 0 1.8.8 1.8 1.8v7.4c0 1-.8 1.8-1.8 1.8H6.8c-1 0-1.8-.8-1.8-1.8v-7.4c0-1 .8-1.8 1.8-1.8zm4.3 4.3v2.4h1.8v-2.4z"/></svg>)"},
      {QStringLiteral("linkOutlined"),
       R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><g fill="none" stroke="%1" stroke-width="1.7" stroke-linecap="round"><path d="M10 14a4 4 0 0 0 5.7 0l3.1-3.1a4 4 0 0 0-5.7-5.7l-1.2 1.2"/><path d="M14 10a4 4 0 0 0-5.7 0l-3.1 3.1a4 4 0 0 0 5.7 5.7l1.2-1.2"/></g></svg>)"},
      {QStringLiteral("linkFilled"),
       R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><g fill="none" stroke="%1" stroke-width="2.6" stroke-linecap="round"><path d="M10 14a4 4 0 0 0 5.7 0l3.1-3.1a4 4 0 0 0-5.7-5.7l-1.2 1.2"/><path d="M14 10a4 4 0 0 0-5.7 0l-3.1 3.1a4 4 0 0 0 5.7 5.7l1.2-1.2"/></g></svg>)"},
      {QStringLiteral("monitorOutlined"),
       R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><g fill="none" stroke="%1" stroke-width="1.7" stroke-linejoin="round"><rect x="3" y="4" width="18" height="12.5" rx="1.6"/><path stroke-linecap="round" d="M9 20.5h6M12 16.5v4"/></g></svg>)"},
      {QStringLiteral("monitorFilled"),
       R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><rect x="3" y="4" width="18" height="12.5" rx="1.6" fill="%1"/><path fill="none" stroke="%1" stroke-width="1.9" stroke-linecap="round" d="M9 20.5h6M12 16.5v4"/></svg>)"},
      {QStringLiteral("personOutlined"),
       R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><g fill="none" stroke="%1" stroke-width="1.7"><circle cx="12" cy="8" r="3.8"/><path stroke-linejoin="round" d="M4.5 20.5c.6-4 3.6-6 7.5-6s6.9 2 7.5 6z"/></g></svg>)"},
      {QStringLiteral("personFilled"),
       R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><g fill="%1"><circle cx="12" cy="8" r="4.2"/><path d="M3.8 21.2c.5-4.6 3.8-7.2 8.2-7.2s7.7 2.6 8.2 7.2z"/></g></svg>)"},
      {QStringLiteral("infoOutlined"),
       R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><g fill="none" stroke="%1" stroke-width="1.7"><circle cx="12" cy="12" r="8.5"/><path stroke-linecap="round" d="M12 11v5.5"/></g><circle cx="12" cy="7.8" r="1.1" fill="%1"/></svg>)"},
      {QStringLiteral("infoFilled"),
       R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="%1" fill-rule="evenodd" d="M12 2.6a9.4 9.4 0 1 1 0 18.8 9.4 9.4 0 0 1 0-18.8zm-1 8.4v6.2h2V11zm1-4.3a1.2 1.2 0 1 0 0 2.4 1.2 1.2 0 0 0 0-2.4z"/></svg>)"},
  };
  return *table;
}

}  // namespace

QIcon icon(const QString& name, const QColor& color) {
  const auto found = drawings().find(name);
  if (found == drawings().end()) return {};
  return tabbar_icons::tinted(found->second, color);
}

QPixmap drawn(int side, const std::function<void(QPainter&)>& draw) {
  constexpr int kScale = 2;
  QPixmap pixmap(QSize(side, side) * kScale);
  pixmap.setDevicePixelRatio(kScale);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  draw(painter);
  return pixmap;
}

}  // namespace marovane::ui::settings_icons
