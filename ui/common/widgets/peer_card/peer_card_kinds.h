#pragma once

#include <QPoint>
#include <QPointer>
#include <memory>
#include <qcoro/qcorotask.h>

#include "common/widgets/peer_card/base_peer_card.h"

class QWidget;

namespace marovane::ui {

// The card of the recent sessions: rename, forget the password, the favourites, the address book
// and deletion from the recent sessions.
class RecentPeerCard : public BasePeerCard {
 public:
  RecentPeerCard(Peer peer, PeerCardEnvironment env) : BasePeerCard(std::move(peer), PeerTabIndex::recent, std::move(env)) {}
  QCoro::Task<std::vector<MenuItemSpec>> buildMenuItems() override;
  QCoro::Task<void> update() override;
};

// The card of the favourites: as the recent one, but removing it from the favourites reloads
// them.
class FavoritePeerCard : public BasePeerCard {
 public:
  FavoritePeerCard(Peer peer, PeerCardEnvironment env) : BasePeerCard(std::move(peer), PeerTabIndex::fav, std::move(env)) {}
  QCoro::Task<std::vector<MenuItemSpec>> buildMenuItems() override;
  QCoro::Task<void> update() override;
};

// The card of a peer found on the local network: wake-on-LAN instead of rename.
class DiscoveredPeerCard : public BasePeerCard {
 public:
  DiscoveredPeerCard(Peer peer, PeerCardEnvironment env) : BasePeerCard(std::move(peer), PeerTabIndex::lan, std::move(env)) {}
  QCoro::Task<std::vector<MenuItemSpec>> buildMenuItems() override;
};

// The card of the current address book: its edits while the book may be changed, the other
// books to add the peer to, and the books that hold it.
class AddressBookPeerCard : public BasePeerCard {
 public:
  AddressBookPeerCard(Peer peer, PeerCardEnvironment env) : BasePeerCard(std::move(peer), PeerTabIndex::ab, std::move(env)) {}
  QCoro::Task<std::vector<MenuItemSpec>> buildMenuItems() override;
  // The book's alias of the peer, "" when the book lacks it.
  QCoro::Task<QString> getAlias(QString id) override;

  MenuItemSpec editTagAction(const QString& id);
  MenuItemSpec editNoteAction(const QString& id);
  MenuItemSpec changeSharedAbPassword();
  MenuItemSpec existIn();
};

// The card of an accessible device: only the connections and, logged in, the address book.
class MyGroupPeerCard : public BasePeerCard {
 public:
  MyGroupPeerCard(Peer peer, PeerCardEnvironment env) : BasePeerCard(std::move(peer), PeerTabIndex::group, std::move(env)) {}
  QCoro::Task<std::vector<MenuItemSpec>> buildMenuItems() override;
};

// The card kind of a tab.
std::shared_ptr<BasePeerCard> makePeerCard(PeerTabIndex tab, Peer peer, PeerCardEnvironment env);

// Builds the card's menu for its tab and shows it at a point of the screen over `over`'s window.
// A menu that cannot be built (a failed read of the core) is logged and not shown.
QCoro::Task<QWidget*> openPeerCardMenu(std::shared_ptr<BasePeerCard> card, ShowPopupMenu show, QPointer<QWidget> over,
                                       QPoint globalPos);

// The menu of a peer's card in a tab of the window, opened over `view` without waiting.
void showPeerCardMenu(WindowContext& context, ShowPopupMenu show, QWidget* view, PeerTabIndex tab, const Peer& peer,
                      QPoint globalPos);

}  // namespace marovane::ui
