#pragma once

#include <QPointer>
#include <chrono>
#include <cstdint>
#include <memory>

#include "desktop/widgets/menu/menu_entry_base.h"
#include "desktop/widgets/menu/popup_menu_item.h"

namespace marovane::ui {

class PopupMenuOverlay;
class SubmenuLayer;

// The row of a sub-menu entry and the state of its sub-menu: closed, waiting to open (200 ms
// after the pointer entered), open, or waiting to close (400 ms after the pointer moved onto
// another part of the parent menu). At most one delayed step is pending; opening, closing,
// entering or leaving cancels it.
class PopupSubMenuItem : public PopupMenuItem {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kOpenDelay{200};
  static constexpr std::chrono::milliseconds kCloseDelay{400};

  PopupSubMenuItem(QWidget* row, std::shared_ptr<ObservableBool> enabled, MenuEntries children, MenuConfig config,
                   MenuHost host);
  ~PopupSubMenuItem() override;

  // The pointer entered (true) or left (false) the row.
  void hoverTrigger(bool entered);
  void openSubmenu();
  void closeSubmenu();
  // Closes the sub-menu and the menu holding this item.
  void dismissSubmenu();

  bool submenuOpen() const { return !layer_.isNull(); }
  bool hoverTimerPending() const { return hoverPending_; }
  // The open sub-menu panel, or none.
  PopupMenuOverlay* submenuPanel() const;

  void handleTap() override;

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool highlighted() const override { return submenuOpen(); }

 private:
  friend class SubmenuLayer;
  void startHoverTimer(std::chrono::milliseconds delay, void (PopupSubMenuItem::*step)());
  void cancelHoverTimer();

  std::shared_ptr<ObservableBool> enabled_;
  MenuEntries children_;
  MenuConfig config_;
  MenuHost host_;
  bool hoverPending_ = false;
  std::uint64_t hoverGeneration_ = 0;
  QPointer<SubmenuLayer> layer_;
};

}  // namespace marovane::ui
