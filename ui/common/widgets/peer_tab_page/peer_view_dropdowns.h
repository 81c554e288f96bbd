#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "common/view_elements/line_icons.h"
#include "common/widgets/menu_item_description.h"
#include "models/peer_tab_model/peer_tab_model.h"

namespace marovane::ui {

class HoverAction;
class PeerViewValues;

// What the bar's layout and sort menus read and store: the window's values, the UI options
// ("set_local_ui_option", awaited), whether an option is fixed, translation and the popup menu.
struct PeerViewMenuEnvironment {
  PeerViewValues& values;
  std::function<QCoro::Task<void>(QString key, QString value)> setLocalUiOption;
  std::function<bool(const QString& key)> isOptionFixed;
  std::function<QString(const QString&)> translate;
  ShowPopupMenu showMenu;
};

// A header icon whose menu opens where it was pressed; the menu's entries are read again at
// every opening.
class PeerHeaderChooser : public QWidget {
  Q_OBJECT
 public:
  virtual std::vector<MenuItemSpec> menuItems() = 0;
  QWidget* openMenu(QPoint globalPos);
  HoverAction* button() const { return button_; }

 protected:
  PeerHeaderChooser(PeerViewMenuEnvironment env, QWidget* parent);
  // Shows the icon with its tooltip; the first call makes the button.
  void showIcon(LineIcon icon, const QString& tooltip);

  PeerViewMenuEnvironment env_;

 private:
  HoverAction* button_ = nullptr;
  QPoint pressedAt_;
};

// The card-layout chooser: an icon of the current layout ("Change view"); its menu, opened where
// it was pressed, names the three layouts under a title, the current one marked, and cannot
// change them while "peer-card-ui-type" is fixed. A choice is the layout of every card at once,
// is stored as "0", "1" or "2", and closes the menu.
class PeerViewDropdown : public PeerHeaderChooser {
  Q_OBJECT
 public:
  explicit PeerViewDropdown(PeerViewMenuEnvironment env, QWidget* parent = nullptr);

  std::vector<MenuItemSpec> menuItems() override;

 private:
  void showLayout();
};

// The sort chooser ("Sort by"): its menu names the four orders under a title, the current one
// marked; a choice is the lists' order at once and is stored as "peer-sorting", and the menu
// stays open. A stored order that is none of the four becomes "Remote ID", in memory and stored,
// when the chooser is made.
class PeerSortDropdown : public PeerHeaderChooser {
  Q_OBJECT
 public:
  explicit PeerSortDropdown(PeerViewMenuEnvironment env, QWidget* parent = nullptr);

  std::vector<MenuItemSpec> menuItems() override;
};

}  // namespace marovane::ui
