#pragma once

#include <functional>

#include "desktop/widgets/menu/popup_menu_item.h"

namespace marovane::ui {

// The item that button and switch entries produce: a 20 px row without padding of its own whose
// press runs the entry's own choose step. Keyboard traversal skips it.
class MenuEntryButtonItem : public PopupMenuItem {
  Q_OBJECT
 public:
  MenuEntryButtonItem(QWidget* content, std::function<void(MenuEntryButtonItem* item)> onPressed);
  void handleTap() override;
  void replaceContent(QWidget* content) { setChild(content); }

 private:
  std::function<void(MenuEntryButtonItem* item)> onPressed_;
};

}  // namespace marovane::ui
