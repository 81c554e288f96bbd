#pragma once

#include <QPoint>
#include <functional>
#include <optional>

#include "desktop/widgets/menu/menu_entry_base.h"
#include "desktop/widgets/menu/popup_menu_item.h"

namespace marovane::ui {

// The item that button and switch entries produce: a 20 px row without padding of its own. A
// press on the entry's content runs the entry's own choose step; a press on the row beside the
// content (right of a short label) only closes the menu, without the entry's action. Keyboard
// traversal skips it.
class MenuEntryButtonItem : public PopupMenuItem {
  Q_OBJECT
 public:
  // `fillWidth`: the content spans the row instead of keeping its own width.
  MenuEntryButtonItem(QWidget* content, bool fillWidth, MenuHost host,
                      std::function<void(MenuEntryButtonItem* item)> onPressed);
  void handleTap() override;
  void replaceContent(QWidget* content) { setChild(content, fillWidth_); }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool fillWidth_;
  MenuHost host_;
  std::function<void(MenuEntryButtonItem* item)> onPressed_;
  std::optional<QPoint> releasedAt_;  // while a pointer release is being handled
};

}  // namespace marovane::ui
