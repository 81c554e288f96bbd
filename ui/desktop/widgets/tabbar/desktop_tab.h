#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "desktop/widgets/tabbar/window_frame_handler.h"

class QHBoxLayout;
class QMenu;
class QModelIndex;
class QScrollArea;
class QStackedWidget;

namespace marovane::ui {

class ActionIcon;
class BarGestures;
class DesktopTabController;
class PopupMenuRoute;
class TabItem;
class WindowContext;

struct DesktopTabOptions {
  // The live label of a tab (session windows show the peer's label).
  std::function<QString(const QString& label)> labelGetter;
  // Runs once for every tab item the bar makes, e.g. to give it a decoration.
  std::function<void(TabItem& item)> decorateTab;
  // The right-click menu of a tab; the bar shows and then owns it.
  std::function<QMenu*(const QString& key)> tabMenuBuilder;
  double maxLabelWidth = 200;
  std::optional<QColor> selectedBorderColor;
  // An extra control at the right end of the bar; the bar takes it over.
  QWidget* tail = nullptr;
  // Whether a double tap on the bar toggles maximise.
  bool showMaximize = true;
  // Asked before a sub-window closes; false keeps it open.
  WindowCloseButtonHandler onWindowCloseButton;
  // Labels of a main window's tabs are translation keys.
  std::function<QString(const QString&)> translate;
  // The area below the bar, given the view of the selected tab's page: the window's own view
  // around it (the connection manager's side page); the page view alone without one.
  std::function<QWidget*(QWidget* pageView)> pageAreaBuilder;
};

// The frame of a desktop window's content: the tab bar (hidden in full screen) and the page of
// the selected tab below it. Follows the controller's tab model row by row: a tab widget is
// made when its row is inserted, dropped when it is removed, moved with it, and updated in
// place when its data changes; the other tab widgets stay as they are.
class DesktopTab : public QWidget {
  Q_OBJECT
 public:
  DesktopTab(DesktopTabController& controller, WindowContext& context, DesktopTabOptions options = {},
             QWidget* parent = nullptr);
  ~DesktopTab() override;

  QWidget* bar() const { return bar_; }
  QStackedWidget* pageView() const { return pages_; }
  // One per tab in tab order; empty while the bar hides its tabs (a lone Home tab).
  const QList<TabItem*>& tabItems() const { return items_; }
  // Keys of tabs that are less than 75 % in view.
  const QStringList& invisibleTabKeys() const { return invisibleTabKeys_; }
  // The hidden keys that still belong to a tab.
  QStringList existingInvisibleTab() const;
  bool dropdownShown() const;
  ActionIcon* dropdownButton() const { return dropdown_; }
  // The drop-down's items ("n. label", in tab order) for the hidden tabs.
  QStringList dropdownItemTexts() const;
  // Opens the drop-down menu of hidden tabs at a global position, over this window.
  PopupMenuRoute* openDropdown(QPoint globalPos);
  // The window's events, frame, drag, double tap and close button.
  WindowFrameHandler& frameHandler() const { return *frame_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void onRowsInserted(const QModelIndex& parent, int first, int last);
  void onRowsRemoved(const QModelIndex& parent, int first, int last);
  void onRowsMoved(const QModelIndex& parent, int first, int last, const QModelIndex& destination, int row);
  void onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);
  // False when the rows changed whether the bar shows tabs at all; then it made them afresh.
  bool itemsFollowRows();
  void rebuildTabs();
  void insertItem(int row);
  void dropItem(int row);
  // Brings the items of rows first..last (those that exist) up to date with the model.
  void refreshItems(int first, int last);
  void afterRowsChanged();
  void layoutStrip();
  void restyle();
  void syncPages();
  void showSelectedPage();
  void updateVisibility();
  void updateBarVisibility();
  QString labelOf(int index) const;
  std::optional<QIcon> iconOf(int index) const;

  DesktopTabController& controller_;
  // Set while the controller lives: one that outlives the bar (the connection manager's, kept by
  // the window's model) must not call into the bar once it is gone.
  QPointer<DesktopTabController> liveController_;
  WindowContext& context_;
  DesktopTabOptions options_;
  QWidget* bar_ = nullptr;
  QWidget* barLine_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* strip_ = nullptr;
  QHBoxLayout* stripLayout_ = nullptr;
  ActionIcon* dropdown_ = nullptr;
  WindowFrameHandler* frame_ = nullptr;
  BarGestures* gestures_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QList<TabItem*> items_;
  bool itemsShown_ = false;
  QStringList invisibleTabKeys_;
  QPoint dropdownPressPos_;
  int wheelGeneration_ = 0;
  int pendingWheelDelta_ = 0;
};

}  // namespace marovane::ui
