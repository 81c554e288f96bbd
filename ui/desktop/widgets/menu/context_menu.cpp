#include "desktop/widgets/menu/context_menu.h"

#include <QPointer>
#include <memory>

#include "desktop/widgets/menu/popup_menu_route.h"

namespace marovane::ui {

QWidget* showContextMenu(QWidget* top, QPoint globalPos, const UiClock& clock, double dividerHeight,
                         const std::function<MenuEntries(std::function<void()> cancel)>& build) {
  if (top == nullptr) return nullptr;
  auto route = std::make_shared<QPointer<QWidget>>();
  auto cancel = [route] {
    if (auto* shown = qobject_cast<PopupMenuRoute*>(route->data())) {
      if (shown->canPop()) shown->pop();
    }
  };
  MenuEntries entries = build(cancel);
  if (entries.empty()) return nullptr;
  MenuConfig config;
  config.dividerHeight = dividerHeight;
  config.clock = clock;
  std::vector<QWidget*> items = buildMenuItems(entries, config);
  const QPoint anchor = top->mapFromGlobal(globalPos);
  const QMarginsF position(anchor.x(), anchor.y(), top->width() - anchor.x(), top->height() - anchor.y());
  MenuFuture closed = showMenu(top, std::move(items), position, 8.0);
  const auto routes = top->findChildren<PopupMenuRoute*>();
  PopupMenuRoute* shown = routes.isEmpty() ? nullptr : routes.last();
  *route = shown;
  // The entries live until the menu has closed: the items call back into them.
  [](MenuFuture done, MenuEntries keep) -> QCoro::Task<void> { co_await done; }(std::move(closed), std::move(entries));
  return shown;
}

}  // namespace marovane::ui
