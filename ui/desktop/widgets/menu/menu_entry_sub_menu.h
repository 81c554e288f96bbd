#pragma once

#include <QMargins>
#include <QString>
#include <vector>

#include "desktop/widgets/menu/menu_entry_base.h"

namespace marovane::ui {

// An entry that opens its children in a panel beside it, on press or after the pointer rests on
// it for 200 ms.
class MenuEntrySubMenu : public MenuEntryBase {
 public:
  MenuEntrySubMenu(QString label, MenuEntries children, QMargins padding = {}, double indicatorScale = 1);
  std::vector<QWidget*> build(const MenuConfig& config, const MenuHost& host = {}) override;

  QString label;
  MenuEntries children;
  QMargins padding;
  double indicatorScale;  // scale of the trailing arrow
};

}  // namespace marovane::ui
