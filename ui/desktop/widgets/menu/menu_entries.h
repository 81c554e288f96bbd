#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "desktop/widgets/menu/menu_entry_base.h"
#include "desktop/widgets/menu/menu_entry_sub_menu.h"
#include "desktop/widgets/menu/menu_entry_switch.h"

namespace marovane::ui {

class MenuEntryDivider : public MenuEntryBase {
 public:
  std::vector<QWidget*> build(const MenuConfig& config, const MenuHost& host = {}) override;
};

class MenuEntryButton : public MenuEntryBase {
 public:
  // Draws the entry's content in the given style.
  using BuildLabel = std::function<QWidget*(const MenuTextStyle& style)>;

  MenuEntryButton(BuildLabel buildLabel, std::function<void()> onChosen);
  // A plain text label.
  MenuEntryButton(QString label, std::function<void()> onChosen);
  std::vector<QWidget*> build(const MenuConfig& config, const MenuHost& host = {}) override;

  std::optional<QMargins> padding;
  // The content spans the row, as one with a mark at its end does; else it keeps its own width.
  bool fillsRow = false;

 private:
  QWidget* buildChild(const MenuConfig& config) const;
  void choose(const MenuHost& host, QWidget* from);

  BuildLabel buildLabel_;
  std::function<void()> onChosen_;
};

}  // namespace marovane::ui
