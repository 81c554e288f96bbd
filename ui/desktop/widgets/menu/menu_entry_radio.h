#pragma once

#include <QMargins>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

#include "base/observable_values.h"
#include "common/view_elements/line_icons.h"
#include "desktop/widgets/menu/menu_entry_base.h"

namespace marovane::ui {

// A row with a radio button before its label, or before an icon that stands for the label (the
// label then names the row and shows as the icon's tooltip). Choosing it runs its choice; once
// that is done every radio sharing `choices` reads its value again, so a menu that stays open
// marks the new choice.
class MenuEntryRadio : public MenuEntryBase {
 public:
  using Read = std::function<bool()>;
  using Choose = std::function<QCoro::Task<void>()>;

  MenuEntryRadio(QString label, Read checked, Choose choose, std::shared_ptr<ObservableInt> choices);
  std::vector<QWidget*> build(const MenuConfig& config, const MenuHost& host = {}) override;

  QString label;
  std::optional<LineIcon> icon;
  int height = 36;
  int textSize = 14;
  QMargins padding;

 private:
  Read checked_;
  Choose choose_;
  std::shared_ptr<ObservableInt> choices_;
};

// A row that only names what follows: its text, greyed, at its own size and height.
class MenuEntryTitle : public MenuEntryBase {
 public:
  explicit MenuEntryTitle(QString label);
  std::vector<QWidget*> build(const MenuConfig& config, const MenuHost& host = {}) override;

  QString label;
  int height = 36;
  int textSize = 14;
  QMargins padding;
};

}  // namespace marovane::ui
