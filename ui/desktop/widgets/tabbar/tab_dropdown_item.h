#pragma once

#include <QToolButton>
#include <functional>

#include "desktop/widgets/menu/popup_menu_item.h"

class QLabel;

namespace marovane::ui {

// The close icon at the end of a drop-down row: red while the pointer is over it.
class DropdownCloseIcon : public QToolButton {
  Q_OBJECT
 public:
  explicit DropdownCloseIcon(QWidget* parent = nullptr);
  QColor iconColor() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// One row of the drop-down of hidden tabs: "n. label", 32 high. Pressing the row selects the
// tab; a tab with its own close handler shows a close icon at the row's end while the pointer
// is over the row, and pressing the icon runs that handler. Either press closes the menu.
class TabDropdownItem : public PopupMenuItem {
  Q_OBJECT
 public:
  static constexpr int kHeight = 32;

  TabDropdownItem(const QString& text, std::function<void()> onSelect, std::function<void()> onClose);

  QString text() const;
  // Null for a tab without a close handler.
  DropdownCloseIcon* closeIcon() const { return close_; }

 protected:
  bool event(QEvent* event) override;

 private:
  QLabel* label_ = nullptr;
  DropdownCloseIcon* close_ = nullptr;
};

}  // namespace marovane::ui
