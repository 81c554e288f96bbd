#pragma once

#include <QColor>
#include <QPoint>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

#include "common/view_elements/line_icons.h"

class QWidget;

namespace marovane::ui {

// One entry of a popup menu as a page describes it: a button, a checkbox row or a radio row over
// a value the page keeps, a sub-menu, a title or a divider. The window's popup menu draws it;
// pages of the shared layer build their menus from these without knowing how the desktop draws
// them.
struct MenuItemSpec {
  enum class Kind { button, check, radio, submenu, title, divider };
  Kind kind = Kind::button;
  QString label;  // shown as given: callers translate it
  bool enabled = true;
  // Closes the menu before the entry acts; a menu whose checks stay open lets several be toggled.
  bool dismissOnClicked = true;
  // A button's action.
  std::function<void()> onChosen{};
  // A check's or radio's value, read when the menu is drawn and again after each toggle (a
  // radio: after any radio of the menu was chosen), so that a refused change shows what is
  // stored.
  std::function<bool()> checked{};
  // A check's change, given the value asked for; a radio's choice, given true.
  std::function<QCoro::Task<void>(bool)> onToggled{};
  // A sub-menu's entries, opened beside it.
  std::vector<MenuItemSpec> children{};
  // A button's icon at the end of its row; a radio's icon in place of its label, which then names the
  // entry to screen readers and shows as its tooltip.
  std::optional<LineIcon> icon{};
  // The colour of the label and the icon; none takes the menu's.
  std::optional<QColor> color{};
  // The row's height in pixels; 0 takes the menu's (20).
  int height = 0;
  // The label's pixel size; 0 takes the menu's (14).
  int textSize = 0;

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
  static MenuItemSpec radio(QString label, std::function<bool()> checked, std::function<QCoro::Task<void>(bool)> onChosen) {
    MenuItemSpec item = check(std::move(label), std::move(checked), std::move(onChosen));
    item.kind = Kind::radio;
    return item;
  }
  static MenuItemSpec submenu(QString label, std::vector<MenuItemSpec> children) {
    MenuItemSpec item;
    item.kind = Kind::submenu;
    item.label = std::move(label);
    item.children = std::move(children);
    // Opening the sub-menu keeps its parent open.
    item.dismissOnClicked = false;
    return item;
  }
  // A row that names what follows and does nothing.
  static MenuItemSpec title(QString label) {
    MenuItemSpec item;
    item.kind = Kind::title;
    item.label = std::move(label);
    item.enabled = false;
    item.dismissOnClicked = false;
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
