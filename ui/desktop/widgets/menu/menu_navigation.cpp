#include "desktop/widgets/menu/menu_navigation.h"

#include <QWidget>

namespace marovane::ui {

namespace {
template <typename T>
T* nearest(QWidget* widget) {
  for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    if (auto* found = dynamic_cast<T*>(w)) return found;
  }
  return nullptr;
}
}  // namespace

MenuRouteScope* menuRouteOf(QWidget* widget) { return nearest<MenuRouteScope>(widget); }

bool dismissSubmenuScope(QWidget* context) {
  auto* scope = nearest<SubmenuScope>(context);
  if (scope == nullptr) return false;
  auto* route = menuRouteOf(dynamic_cast<QWidget*>(scope));
  if (route == nullptr || !route->isCurrent()) return false;
  scope->dismissFromScope();
  return true;
}

}  // namespace marovane::ui
