#pragma once

#include <QPoint>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>
#include <vector>

class QWidget;

namespace marovane::ui {

// One entry of a popup menu as a page describes it: a button, a checkbox row over a value the
// page keeps, or a divider. The window's popup menu draws it; pages of the shared layer build
// their menus from these without knowing how the desktop draws them.
struct MenuItemSpec {
  enum class Kind { button, check, divider };
  Kind kind = Kind::button;
  QString label;  // shown as given: callers translate it
  bool enabled = true;
  // Closes the menu before the entry acts; a menu whose checks stay open lets several be toggled.
  bool dismissOnClicked = true;
  // A button's action.
  std::function<void()> onChosen{};
  // A check's value, read when the menu is drawn and again after each toggle, so that a refused
  // change shows what is stored.
  std::function<bool()> checked{};
  // A check's change, given the value asked for.
  std::function<QCoro::Task<void>(bool)> onToggled{};

  static MenuItemSpec button(QString label, std::function<void()> onChosen) {
    MenuItemSpec item;
    item.label = std::move(label);
    item.onChosen = std::move(onChosen);
    return item;
  }
  static MenuItemSpec check(QString label, std::function<bool()> checked,
                             std::function<QCoro::Task<void>(bool)> onToggled) {
    MenuItemSpec item;
    item.kind = Kind::check;
    item.label = std::move(label);
    item.checked = std::move(checked);
    item.onToggled = std::move(onToggled);
    return item;
  }
  static MenuItemSpec divider() {
    MenuItemSpec item;
    item.kind = Kind::divider;
    return item;
  }
};

// Shows the items as a popup menu over `over`'s window at a point of the screen; answers the
// menu's widget, or null when nothing could be shown.
using ShowPopupMenu = std::function<QWidget*(QWidget* over, QPoint globalPos, std::vector<MenuItemSpec> items)>;

}  // namespace marovane::ui
