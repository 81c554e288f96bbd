#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "base/ui_clock.h"
#include "models/tab_controller/desktop_tab_type.h"
#include "models/tab_controller/tab_info.h"
#include "models/tab_controller/tab_view_controllers.h"

class QAbstractItemModel;

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

class TabListModel;

// What the window reads of its tabs. The tabs and the selection are read-only views of the
// controller's tab model, so that every change goes through the controller and reaches the
// views as a model signal; the scroll and page controllers belong to the views.
struct DesktopTabState {
  const QList<TabInfo>& tabs;
  const int& selected;
  TabScrollController scrollController;
  TabPageController pageController;
};

// The tabs of one desktop window and which one is selected. The window's root page makes it
// and registers it for the window's pages and dialogs; the tab bar and the page view follow
// its model() and update the rows it names. Used on the window's UI thread only.
class DesktopTabController : public QObject {
  Q_OBJECT

 public:
  // `selectionAlwaysReported`: an incoming-only or outgoing-only build reports every selection
  // to onSelected, also those that ask not to be reported.
  DesktopTabController(DesktopTabType tabType, bool selectionAlwaysReported = false, UiClock clock = UiClock::system(),
                       QObject* parent = nullptr);

  const DesktopTabState& state() const { return state_; }
  DesktopTabState& state() { return state_; }
  DesktopTabType tabType() const { return tabType_; }
  // The tabs as an item model (roles in TabListModel); change them through the operations below.
  QAbstractItemModel* model() const;

  // Appends the tab unless its key exists, then selects it (the new one or the existing one,
  // which stays as it was) without reporting the selection.
  void add(TabInfo tab);
  // Removes the tab and selects another; an index out of range does nothing.
  void remove(int index);
  // Selects a tab; false for a negative index.
  bool jumpTo(int index, bool callOnSelected = true);
  bool jumpToByKey(const QString& key);
  // Selects the first tab of the peer whose session shows that display.
  bool jumpToByKeyAndDisplay(const QString& key, int display, bool isCamera = false);
  // Removes the tab with the key, or the selected tab when no key is given.
  void closeBy(const std::optional<QString>& key = std::nullopt);
  // Removes every tab without callbacks; the selection is left as it is.
  void clear();
  // Moves the tab at `from` to `to`; the selected tab stays selected and no callback runs.
  // False when either index is out of range or they are the same.
  bool move(int from, int to);
  int length() const { return int(state_.tabs.size()); }
  // The page of the tab with that key, or none.
  QWidget* widget(const QString& key) const;

  std::function<void(int index, const QString& key)> onRemoved;
  std::function<void(const QString& key)> onSelected;
  // Closes the whole window; only the terminal window sets it.
  std::function<void()> onCloseWindow;

 private:
  void settleViewsOn(int index);

  DesktopTabType tabType_;
  bool selectionAlwaysReported_;
  UiClock clock_;
  // Owned as a child; declared before state_, which refers into it.
  TabListModel* model_;
  DesktopTabState state_;
};

// True when the build makes only incoming or only outgoing connections.
bool isIncomingOrOutgoingOnly(bridge::MarovaneImpl& bridge);

// True when the main window's tab controller has its first tab, Home, selected.
bool isInHomePage(const DesktopTabController* mainTabs);

}  // namespace marovane::ui
