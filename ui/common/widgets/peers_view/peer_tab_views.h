#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "models/peer_model/peer.h"
#include "models/peer_tab_model/peer_tab_index.h"

namespace marovane::ui {

class Peers;
class PeersView;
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

// The content of the peer tabs: the current tab's peer view, made when its tab becomes current
// and gone when another does, so only the shown view queries online states. Follows the
// window's tab model; `selectTab` is what a tap on a tab's button does.
class PeerTabViews : public QWidget {
  Q_OBJECT
 public:
  PeerTabViews(WindowContext& context, PeerTabHolders holders, QWidget* parent = nullptr);
  ~PeerTabViews() override;

  // The shown view; none before the first tab is shown.
  PeersView* currentView() const;
  PeerTabModel& tabModel() const { return tabModel_; }
  // The build shows only host names on the cards.
  bool hidesUsername() const { return hideUsername_; }
  // Makes a tab current (its shown peers reset when it is another tab) and stores it as the tab
  // to open next time.
  void selectTab(int index);

  // The card kind's menu; until one is given a card's more button opens nothing.
  std::function<void(PeerTabIndex tab, const Peer& peer, QPoint globalPosition)> openCardMenu;

 private:
  void showCurrent();
  void followAddressBookFilter();
  Peers& holderOf(PeerTabIndex tab) const;

  WindowContext& context_;
  PeerTabHolders holders_;
  PeerTabModel& tabModel_;
  QPointer<PeersView> view_;
  std::optional<PeerTabIndex> shownTab_;
  std::optional<int> windowListener_;
  QMetaObject::Connection bookFilter_;
  bool hideUsername_ = false;
};

}  // namespace marovane::ui
