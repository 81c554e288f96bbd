#pragma once

#include <QMarginsF>
#include <QWidget>
#include <optional>
#include <vector>

#include "common/widgets/dialog_future.h"
#include "desktop/widgets/menu/menu_navigation.h"

namespace marovane::ui {

class MenuPanel;

// Completes once when the menu has closed (on the next turn of the event loop after the close);
// choosing an item closes it without a value.
using MenuFuture = DialogFuture<QString>;

// A menu shown over a whole window: it appears and disappears at once, places its panel at the
// position with the popup layout, and closes on Escape or on a press outside the panel (that
// press goes no further, so the page behind is not clicked by accident). Screen readers hear the
// area around the panel as the way to dismiss the menu.
class PopupMenuRoute : public QWidget, public MenuRouteScope {
  Q_OBJECT
 public:
  // `position`: distances of the anchor from the overlay's left, top, right and bottom edges.
  PopupMenuRoute(QWidget* overlay, std::vector<QWidget*> items, QMarginsF position,
                 std::optional<double> elevation = std::nullopt);
  ~PopupMenuRoute() override;

  MenuPanel* panel() const { return panel_; }
  QMarginsF position() const { return position_; }
  MenuFuture completion() const { return completion_; }

  bool canPop() const override { return !popped_; }
  void pop() override;
  bool isCurrent() const override;
  QWidget* overlayWidget() override { return this; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void relayout();

  MenuPanel* panel_ = nullptr;
  QMarginsF position_;
  MenuFuture completion_;
  bool popped_ = false;
};

// What screen readers call a menu's panel: Apple's platforms name it by its items alone.
std::optional<QString> popupMenuSemanticLabel(bool applePlatform);

// Shows the items as a menu over the window of `context` at the position (relative to that
// window) and answers when it closes. The owners pass elevation 8, a breadcrumb menu 4.
MenuFuture showMenu(QWidget* context, std::vector<QWidget*> items, QMarginsF position,
                    std::optional<double> elevation = std::nullopt);

}  // namespace marovane::ui
