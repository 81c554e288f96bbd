#include "desktop/widgets/tabbar/right_menu.h"

#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <chrono>

#include "base/ui_clock.h"
#include "desktop/widgets/menu/popup_menu_layout.h"

namespace marovane::ui {

namespace {
using namespace std::chrono_literals;
// A menu left open is not kept for ever.
constexpr auto kRightMenuLifetime = 300s;
}  // namespace

QPoint rightMenuPosition(QPoint anchor, QSize menu, QRect screen) {
  const QPointF local = anchor - screen.topLeft();
  double top = local.y() - menu.height();
  if (top < 0) top = local.y();
  PopupMenuPlacement placement{
      .overlay = QSizeF(screen.size()),
      .position = QMarginsF(local.x(), top, screen.width() - local.x(), screen.height() - top),
      .panel = QSizeF(menu),
      .padding = QMarginsF()};
  return layoutPopupMenu(placement).toPoint() + screen.topLeft();
}

QMenu* showRightMenu(const std::function<QMenu*()>& builder, QPoint globalPos, const UiClock& clock) {
  QMenu* menu = builder ? builder() : nullptr;
  if (menu == nullptr) return nullptr;
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setAttribute(Qt::WA_TranslucentBackground);
  QScreen* screen = QGuiApplication::screenAt(globalPos);
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(globalPos, menu->sizeHint());
  menu->popup(rightMenuPosition(globalPos, menu->sizeHint(), area));
  QPointer<QMenu> open(menu);
  clock.later(kRightMenuLifetime, [open] {
    if (open) open->close();
  });
  return menu;
}

}  // namespace marovane::ui
