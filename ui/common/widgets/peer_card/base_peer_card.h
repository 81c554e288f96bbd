#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

#include "common/widgets/menu_item_description.h"
#include "common/widgets/peer_card/peer_card_environment.h"
#include "models/peer_model/peer.h"
#include "models/peer_tab_model/peer_tab_index.h"

namespace marovane::ui {

// The flags of one connect entry of a card's menu; all off connects to the remote desktop.
struct PeerCardConnectFlags {
  bool isFileTransfer = false;
  bool isViewCamera = false;
  bool isTcpTunneling = false;
  bool isRDP = false;
  bool isTerminal = false;
  bool isTerminalRunAsAdmin = false;
  QString loginMethod{};
};

// The menu of one peer's card in one tab. The kinds differ in the entries below the connection
// entries; each opening builds a card and its menu afresh, so the favourites, the remembered
// password, the relay option and the address book are read as they are now. The entries hold
// the card (they are made from a shared one) and the IDs they were built for; an entry that
// changes a list reads it again when it runs. A failing call ends its entry's action there,
// without a notice.
class BasePeerCard : public std::enable_shared_from_this<BasePeerCard> {
 public:
  BasePeerCard(Peer peer, PeerTabIndex tab, PeerCardEnvironment env);
  virtual ~BasePeerCard();

  const Peer& peer() const { return peer_; }
  PeerTabIndex tab() const { return tab_; }
  const PeerCardEnvironment& env() const { return env_; }

  // The kind's entries in order.
  virtual QCoro::Task<std::vector<MenuItemSpec>> buildMenuItems() = 0;
  // What the card's menu shows: the kind's entries.
  QCoro::Task<std::vector<MenuItemSpec>> buildPopupMenuEntry();

  // The name a rename starts from: the core's alias of the peer.
  virtual QCoro::Task<QString> getAlias(QString id);
  // Brings the tab's list up to date after a rename.
  virtual QCoro::Task<void> update();

  // The connection entries every menu starts with: the connections, a divider, the "Request
  // approval" sub-menu and the "Always connect via relay" switch.
  QCoro::Task<std::vector<MenuItemSpec>> buildConnectionMenuItems();
  MenuItemSpec connectCommonAction(const QString& label, PeerCardConnectFlags flags);

  MenuItemSpec connectAction();
  MenuItemSpec transferFileAction();
  MenuItemSpec viewCameraAction();
  MenuItemSpec terminalAction();
  MenuItemSpec terminalRunAsAdminAction();
  MenuItemSpec tcpTunnelingAction();
  MenuItemSpec requestApprovalAction();
  QCoro::Task<MenuItemSpec> forceAlwaysRelayAction(QString id);
  MenuItemSpec renameAction(const QString& id);
  MenuItemSpec unrememberPasswordAction(const QString& id);
  MenuItemSpec addFavAction(const QString& id);
  // `afterRemoval` runs once the ID was taken out of the favourites.
  MenuItemSpec rmFavAction(const QString& id, std::function<QCoro::Task<void>()> afterRemoval);
  MenuItemSpec removeAction(const QString& id);
  MenuItemSpec wolAction(const QString& id);
  MenuItemSpec addToAb(const Peer& peer);

  // The actions the entries run, each to its end or its first failure.
  QCoro::Task<void> rename(QString id);
  QCoro::Task<void> forgetPassword(QString id);
  QCoro::Task<void> addFavorite(QString id);
  QCoro::Task<void> removeFavorite(QString id, std::function<QCoro::Task<void>()> afterRemoval);
  QCoro::Task<void> deletePeer(QString id);

 protected:
  // Whether the core remembers a password for the ID, the favourites hold it, a user is logged in.
  QCoro::Task<bool> hasPassword(const QString& id);
  QCoro::Task<bool> isFavorite(const QString& id);
  bool loggedIn() const;
  // The connection entries with the request-approval login and a plain "Connect".
  std::vector<MenuItemSpec> connectEntries(const QString& loginMethod, bool plainConnect);
  QString translate(const QString& text) const { return env_.translate ? env_.translate(text) : text; }
  // Runs an action of an entry without waiting; a failure is logged under the entry's name.
  void runAction(QCoro::Task<void> action, const char* what);

  Peer peer_;
  PeerTabIndex tab_;
  PeerCardEnvironment env_;
};

// "Delete", a blank and the peer's alias, or its grouped ID, in double quotes, then "?".
QString deletePeerPrompt(const Peer& peer, const TranslateText& translate);

}  // namespace marovane::ui
