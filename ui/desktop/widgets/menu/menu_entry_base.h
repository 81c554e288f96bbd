#pragma once

#include <QColor>
#include <QMargins>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/observable_values.h"
#include "base/ui_clock.h"
#include "desktop/widgets/menu/menu_text_style.h"

class QWidget;

namespace marovane::ui {

// A truth value shared between a menu entry and its owner; entries redraw when it changes.
using ObservableBool = ObservableFlag;

// A text style shared with the owner; the label redraws when it changes.
class ObservableTextStyle : public QObject {
  Q_OBJECT
 public:
  explicit ObservableTextStyle(MenuTextStyle value = {}) : value_(value) {}
  const MenuTextStyle& value() const { return value_; }
  void set(const MenuTextStyle& value) {
    if (value_ == value) return;
    value_ = value;
    Q_EMIT changed();
  }
 Q_SIGNALS:
  void changed();

 private:
  MenuTextStyle value_;
};

struct MenuConfig {
  // The least height of an entry's item; a divider keeps its own.
  double height = 20;
  double dividerHeight = 3;
  std::optional<double> entryWidth{};
  // The window's clock: sub-menus open and close after hover delays measured on it.
  UiClock clock = UiClock::system();
};

// Lets an owner close the menu itself. Left empty, an entry closes the menu that holds it.
struct MenuHost {
  std::function<bool()> canPop{};  // empty: the menu can always be closed
  std::function<void()> pop{};
};

class MenuEntryBase {
 public:
  virtual ~MenuEntryBase() = default;
  // The popup menu items of this entry, in order; the owner concatenates the lists of all entries.
  virtual std::vector<QWidget*> build(const MenuConfig& config, const MenuHost& host = {}) = 0;

  bool isEnabled() const { return !enabled || enabled->value(); }
  static MenuTextStyle enabledStyle() { return {}; }
  static MenuTextStyle disabledStyle() { return {.color = QColor(Qt::gray)}; }

  bool dismissOnClicked = false;
  std::function<void()> afterDismissed;
  std::shared_ptr<ObservableBool> enabled;  // none: enabled

 protected:
  // Closes the menu holding `from` (when this entry closes it) before the entry's action runs;
  // inside an open sub-menu that closes the sub-menu and its parent menu in one step.
  void tryPop(const MenuHost& host, QWidget* from) const;
};

using MenuEntries = std::vector<std::shared_ptr<MenuEntryBase>>;

// The items of every entry in order.
std::vector<QWidget*> buildMenuItems(const MenuEntries& entries, const MenuConfig& config, const MenuHost& host = {});

}  // namespace marovane::ui
