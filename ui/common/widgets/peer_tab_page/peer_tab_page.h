#pragma once

#include <QPoint>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

#include "common/widgets/address_book/address_book.h"
#include "common/widgets/peer_tab_page/selection_actions.h"
#include "common/widgets/peers_view/peer_tab_views.h"
#include "common/widgets/menu_item_description.h"

class QStackedWidget;

namespace marovane::ui {

class HoverAction;
class MultiSelectionBar;
class PeerTabSwitchBar;
class WindowContext;

// The controls of the bar that other pieces of the page bring: the search field, the refresh
// buttons of the address-book and group tabs (given the reload to run), the card-layout and sort
// menus, and the group tab's panel; and the address-book panel's own. An absent control leaves
// its place empty.
struct PeerTabPageSlots {
  std::function<QWidget*(QWidget* parent)> searchBar;
  std::function<QWidget*(PeerTabIndex tab, std::function<void()> reload, QWidget* parent)> refreshButton;
  std::function<QWidget*(QWidget* parent)> layoutMenu;
  std::function<QWidget*(QWidget* parent)> sortMenu;
  std::function<QWidget*(PeerTabViews& views, QWidget* parent)> groupPanel;
  AddressBookSlots addressBook;
};

// One tab of the page: its index and what loads its list when the tab is chosen (with a hint:
// only what was never loaded) or refreshed (without one: everything again); none loads nothing.
struct PeerTabEntry {
  PeerTabIndex tab;
  std::function<void(std::optional<bool> hint)> load;
};

struct PeerTabPageSetup {
  PeerTabHolders holders;
  ShowPopupMenu showMenu;
  // Opens a web address in the system's browser.
  std::function<void(const QString& url)> openUrl;
  // A card's menu at a point of the screen.
  std::function<void(PeerTabIndex tab, const Peer& peer, QPoint globalPos)> openCardMenu;
  PeerTabPageSlots slots;
};

// The lower half of the connection page: a 32 px bar with the peer tabs' buttons on the left and
// the current tab's actions on the right (in multi-selection mode the selection's bar instead),
// and the current tab's content below. It follows the window's peer-tab model: taps, drags and
// the tab menu change the model, and every change of it shows at once.
class PeerTabPage : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kBarHeight = 32;

  PeerTabPage(WindowContext& context, PeerTabPageSetup setup, QWidget* parent = nullptr);
  ~PeerTabPage() override;

  PeerTabViews* views() const { return views_; }
  PeerTabSwitchBar* switchBar() const { return switchBar_; }
  // Null until the first selection begins.
  MultiSelectionBar* selectionBar() const { return selectionBar_; }
  // The bar shown now: the tabs with their actions, or the selection's bar.
  QWidget* shownBar() const;
  HoverAction* selectButton() const { return select_; }
  HoverAction* webConsoleButton() const { return webConsole_; }
  HoverAction* tagsToggle() const { return tagsToggle_; }

  // Makes a tab current (a new tab starts with no shown peers) and runs its load: the address
  // books and the groups pull unforced, as a choice of a tab does.
  void handleTabSelection(int index);
  // What a tap on a tab's button does: the selection, then "peer-tab-index" stored.
  void tapTab(int index);
  // The reload of a refresh button: forced.
  void reloadTab(int index);

  const std::vector<PeerTabEntry>& tabEntries() const { return tabEntries_; }

  std::vector<MenuItemSpec> visibilityMenuItems();
  QWidget* openVisibilityMenu(QPoint globalPos);

 private:
  QWidget* buildRightActions();
  void buildSelectionBar();
  void refresh();
  void buildTabEntries();
  // The card layout and the tag panel as the user left them.
  void loadLocalOptions();
  void loadTab(int index, std::optional<bool> hint);
  QCoro::Task<void> toggleTagsPanel();
  SelectionActionsEnvironment selectionEnvironment();

  WindowContext& context_;
  PeerTabPageSetup setup_;
  PeerTabModel& tabs_;
  std::function<QString(const QString&)> translate_;
  bool visibleTabsFixed_ = false;
  QStackedWidget* bar_ = nullptr;
  QWidget* tabsBar_ = nullptr;
  PeerTabSwitchBar* switchBar_ = nullptr;
  MultiSelectionBar* selectionBar_ = nullptr;
  QWidget* abRefresh_ = nullptr;
  QWidget* groupRefresh_ = nullptr;
  HoverAction* select_ = nullptr;
  QWidget* sortMenu_ = nullptr;
  HoverAction* webConsole_ = nullptr;
  HoverAction* tagsToggle_ = nullptr;
  PeerTabViews* views_ = nullptr;
  std::vector<PeerTabEntry> tabEntries_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace marovane::ui
