#pragma once

class QWidget;

namespace marovane::ui {

// The menu a widget belongs to: the route that showMenu pushed, or a panel its owner placed.
class MenuRouteScope {
 public:
  virtual ~MenuRouteScope() = default;
  virtual bool canPop() const = 0;
  // Closes the menu without a result.
  virtual void pop() = 0;
  // Whether no other menu was opened over this one.
  virtual bool isCurrent() const = 0;
  // The widget that sub-menu panels of this menu are shown in.
  virtual QWidget* overlayWidget() = 0;
};

// Nearest enclosing menu of a widget, or none.
MenuRouteScope* menuRouteOf(QWidget* widget);

// Carried by an open sub-menu panel: how a choice inside it closes the sub-menu and its menu.
class SubmenuScope {
 public:
  virtual ~SubmenuScope() = default;
  virtual void dismissFromScope() = 0;
};

// Runs the dismiss action of the nearest open sub-menu around `context` when that sub-menu's
// menu is the current one; false when there is none, no menu, or another menu lies above.
bool dismissSubmenuScope(QWidget* context);

}  // namespace marovane::ui
