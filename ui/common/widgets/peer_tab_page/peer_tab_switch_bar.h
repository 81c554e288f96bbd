#pragma once

#include <QColor>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "common/view_elements/line_icons.h"

namespace marovane::ui {

class MyTheme;
class PeerTabModel;

// The icon of a tab by its index; any other index shows a question mark.
LineIcon peerTabIcon(int tab);

// Where a tab dragged along the bar lands: its new position among the shown tabs, counted
// before it is taken out (as the tab model's reorder takes it), for a drop at `x` over buttons
// whose centres are `centres`, left to right.
int peerTabDropPosition(const QList<int>& centres, int x);

// One tab's button: the tab's icon, in the tab bar's selected icon colour with a 2 px line under
// it for the current tab, else in its unselected icon colour on a rounded background while
// hovered; the colours are the window's theme's in effect when it paints. Its tooltip and name
// are the tab's translated name.
class PeerTabButton : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 40;
  static constexpr int kHeight = 32;

  PeerTabButton(int tab, const QString& name, const MyTheme& theme, QWidget* parent = nullptr);

  int tab() const { return tab_; }
  bool selected() const { return selected_; }
  // The tab's name: its tooltip and the name it is announced by.
  void setName(const QString& name);
  void setSelected(bool selected);
  QColor iconColor() const;

  QSize sizeHint() const override { return {kWidth, kHeight}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  int tab_;
  const MyTheme& theme_;
  bool selected_ = false;
  bool hovered_ = false;
};

// The row of tab buttons on the left of the peer tabs' bar, in the order of the tabs shown. A tap
// chooses a tab; pressing a button and moving it drags it along the row, and letting it go moves
// the tab there. A secondary press anywhere on the row opens the menu that shows and hides tabs.
class PeerTabSwitchBar : public QWidget {
  Q_OBJECT
 public:
  struct Setup {
    PeerTabModel& model;
    std::function<QString(int tab)> name;
    std::function<void(int tab)> onTap;
    // The current tab is fixed: taps do nothing.
    std::function<bool()> tapsFixed;
    std::function<void(QPoint globalPos)> openVisibilityMenu;
    // The window's theme, whose tab bar colours the buttons take; a change repaints them.
    const MyTheme& theme;
  };

  explicit PeerTabSwitchBar(Setup setup, QWidget* parent = nullptr);

  // Follows the model: which buttons show, in which order, and which is current.
  void refresh();
  PeerTabButton* button(int tab) const { return tab >= 0 && tab < int(buttons_.size()) ? buttons_[tab] : nullptr; }
  // The tabs shown, left to right.
  const QList<int>& shownTabs() const { return shown_; }
  // The x the dragged button shows at; none while nothing is dragged.
  std::optional<int> dragX() const { return dragging_ ? std::optional<int>(dragX_) : std::nullopt; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void place();
  QList<int> slotCentres() const;
  void finishDrag(int x);

  Setup setup_;
  std::array<PeerTabButton*, 5> buttons_{};
  QList<int> shown_;
  // The button pressed and where, in the bar's coordinates; a press moved far enough drags.
  QPointer<PeerTabButton> pressed_;
  QPoint pressAt_;
  int grabOffset_ = 0;
  bool dragging_ = false;
  int dragX_ = 0;
};

}  // namespace marovane::ui
