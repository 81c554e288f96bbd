#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "common/widgets/address_book/address_book.h"
#include "common/widgets/peers_view/peers_view.h"
#include "models/peer_model/peer.h"
#include "models/peer_tab_model/peer_tab_index.h"

namespace marovane::ui {

class Peers;
class PeerTabModel;
class WindowContext;

// The lists of the five tabs: the window's recent, favourite and discovered peers, the current
// address book's and the device groups'.
struct PeerTabHolders {
  Peers& recent;
  Peers& fav;
  Peers& lan;
  Peers& ab;
  Peers& group;
};

// The content of the peer tabs under their bar: the current tab's peer view, made when its tab
// becomes current (asking the core for its list) and gone when another does, so only the shown
// view queries online states.
// The address-book tab shows its panel with the view beside the tags, the group tab its panel
// when one is given. Follows the window's tab model; a current tab that is not shown is
// repaired to the first shown one on the next turn (the recent view shows meanwhile), and with
// no tab shown the area stays empty, offering the tab menu on a secondary press.
class PeerTabViews : public QWidget {
  Q_OBJECT
 public:
  struct Setup {
    PeerTabHolders holders;
    // The address-book panel's menus, browser and slots; its peer view is made here.
    AddressBookSetup addressBook;
    // The group tab's content, which makes its peer view from `views`; none shows the group's
    // devices as plain cards.
    std::function<QWidget*(PeerTabViews& views, QWidget* parent)> groupPanel;
  };

  PeerTabViews(WindowContext& context, Setup setup, QWidget* parent = nullptr);
  ~PeerTabViews() override;

  // The shown peer view; none while the tab shows none (no tab shown, the address book logged
  // out, a group panel of its own).
  PeersView* currentView() const;
  // The shown tab's content: its view or its panel; none while no tab is shown.
  QWidget* content() const { return content_; }
  AddressBook* addressBook() const;
  // The area shown while no tab is.
  QWidget* emptyArea() const { return empty_; }
  std::optional<PeerTabIndex> shownTab() const { return shownTab_; }
  PeerTabModel& tabModel() const { return tabModel_; }
  // The build shows only host names on the cards.
  bool hidesUsername() const { return hideUsername_; }

  // The card kind's menu; until one is given a card's more button opens nothing.
  std::function<void(PeerTabIndex tab, const Peer& peer, QPoint globalPosition)> openCardMenu;

  // What a peer view of a tab is made from: the tab's list, its cards and their menu, the
  // window's values and clock.
  PeersView::Setup viewSetup(PeerTabIndex tab);
  // The view a tab's panel made, shown now.
  void setCurrentView(PeersView* view) { view_ = view; }

 Q_SIGNALS:
  // A secondary press on the empty area of no shown tab.
  void tabMenuWanted(QPoint globalPos);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showCurrent();
  void followAddressBookFilter();
  Peers& holderOf(PeerTabIndex tab) const;
  PeersView* makeView(PeerTabIndex tab, QWidget* parent);

  WindowContext& context_;
  Setup setup_;
  PeerTabModel& tabModel_;
  QPointer<QWidget> content_;
  QPointer<PeersView> view_;
  QWidget* empty_ = nullptr;
  std::optional<PeerTabIndex> shownTab_;
  QMetaObject::Connection bookFilter_;
  bool hideUsername_ = false;
};

}  // namespace marovane::ui
