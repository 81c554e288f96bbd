#include "common/widgets/peer_card/base_peer_card.h"

#include "base/option_truth.h"
#include "common/formatter/id_formatter.h"
#include "common/widgets/dialog/session_tuning_dialogs.h"
#include "consts/option_keys.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/ab_model/ab_model.h"
#include "models/user_model/user_model.h"

namespace marovane::ui {

namespace {

const QString kRequestApproval = QStringLiteral("request-approval");
const QString kSuccessful = QStringLiteral("Successful");
const QColor kDeleteColor(0xD3, 0x2F, 0x2F);

QString key(std::string_view name) { return QString::fromLatin1(name.data(), qsizetype(name.size())); }

// Runs a step that a dialog awaits: a failure is logged and ends the step, so the dialog closes.
QCoro::Task<void> guarded(QCoro::Task<void> step, const char* what) {
  try {
    co_await std::move(step);
  } catch (...) {
    bridge::logBridgeFailure(what, std::current_exception());
  }
}

}  // namespace

QString deletePeerPrompt(const Peer& peer, const TranslateText& translate) {
  const QString name = peer.alias.isEmpty() ? formatID(peer.id) : peer.alias;
  const QString word = translate ? translate(QStringLiteral("Delete")) : QStringLiteral("Delete");
  return word + QStringLiteral(" \"") + name + QStringLiteral("\"?");
}

BasePeerCard::BasePeerCard(Peer peer, PeerTabIndex tab, PeerCardEnvironment env)
    : peer_(std::move(peer)), tab_(tab), env_(std::move(env)) {}

BasePeerCard::~BasePeerCard() = default;

void BasePeerCard::runAction(QCoro::Task<void> action, const char* what) {
  // The menu and its entries go when it closes; the card lives until its action has ended.
  bridge::runLogged(
      [](std::shared_ptr<BasePeerCard> keep, QCoro::Task<void> task) -> QCoro::Task<void> { co_await std::move(task); }(
          shared_from_this(), std::move(action)),
      what);
}

QCoro::Task<std::vector<MenuItemSpec>> BasePeerCard::buildPopupMenuEntry() { co_return co_await buildMenuItems(); }

QCoro::Task<QString> BasePeerCard::getAlias(QString id) {
  co_return co_await env_.core.mainGetPeerOption(std::move(id), key(keys::kAlias));
}

QCoro::Task<void> BasePeerCard::update() { co_return; }

bool BasePeerCard::loggedIn() const { return env_.user.isLogin(); }

QCoro::Task<bool> BasePeerCard::hasPassword(const QString& id) { co_return co_await env_.core.mainPeerHasPassword(id); }

QCoro::Task<bool> BasePeerCard::isFavorite(const QString& id) {
  const bridge::WireStringList favorites = co_await env_.core.mainGetFav();
  co_return favorites.toStringList().contains(id);
}

MenuItemSpec BasePeerCard::connectCommonAction(const QString& label, PeerCardConnectFlags flags) {
  auto self = shared_from_this();
  return MenuItemSpec::button(label, [self, flags] {
    // The core reads the flag when the terminal's session starts.
    if (flags.isTerminalRunAsAdmin && self->env_.setEnvTerminalAdmin) self->env_.setEnvTerminalAdmin();
    PeerTabConnectOptions options;
    options.isFileTransfer = flags.isFileTransfer;
    options.isViewCamera = flags.isViewCamera;
    options.isTcpTunneling = flags.isTcpTunneling;
    options.isRDP = flags.isRDP;
    options.isTerminal = flags.isTerminal || flags.isTerminalRunAsAdmin;
    options.loginMethod = flags.loginMethod;
    if (self->env_.connect) self->env_.connect(self->peer_, self->tab_, options);
  });
}

std::vector<MenuItemSpec> BasePeerCard::connectEntries(const QString& loginMethod, bool plainConnect) {
  QString connect = translate(QStringLiteral("Connect"));
  if (!plainConnect && !peer_.alias.isEmpty()) connect += QLatin1Char(' ') + peer_.id;
  std::vector<MenuItemSpec> entries;
  entries.push_back(connectCommonAction(connect, {.loginMethod = loginMethod}));
  entries.push_back(connectCommonAction(translate(QStringLiteral("Transfer file")), {.isFileTransfer = true, .loginMethod = loginMethod}));
  entries.push_back(connectCommonAction(translate(QStringLiteral("View camera")), {.isViewCamera = true, .loginMethod = loginMethod}));
  entries.push_back(connectCommonAction(translate(QStringLiteral("Terminal")) + QStringLiteral(" (beta)"),
                                        {.isTerminal = true, .loginMethod = loginMethod}));
  if (peer_.platform == u"Windows") {
    entries.push_back(connectCommonAction(translate(QStringLiteral("Terminal (Run as administrator)")) + QStringLiteral(" (beta)"),
                                          {.isTerminalRunAsAdmin = true, .loginMethod = loginMethod}));
  }
  if (peer_.platform != u"Android") {
    entries.push_back(connectCommonAction(translate(QStringLiteral("TCP tunneling")), {.isTcpTunneling = true, .loginMethod = loginMethod}));
  }
  return entries;
}

MenuItemSpec BasePeerCard::connectAction() { return connectEntries({}, false)[0]; }
MenuItemSpec BasePeerCard::transferFileAction() { return connectEntries({}, false)[1]; }
MenuItemSpec BasePeerCard::viewCameraAction() { return connectEntries({}, false)[2]; }
MenuItemSpec BasePeerCard::terminalAction() { return connectEntries({}, false)[3]; }

MenuItemSpec BasePeerCard::terminalRunAsAdminAction() {
  return connectCommonAction(translate(QStringLiteral("Terminal (Run as administrator)")) + QStringLiteral(" (beta)"),
                             {.isTerminalRunAsAdmin = true});
}

MenuItemSpec BasePeerCard::tcpTunnelingAction() {
  return connectCommonAction(translate(QStringLiteral("TCP tunneling")), {.isTcpTunneling = true});
}

MenuItemSpec BasePeerCard::requestApprovalAction() {
  return MenuItemSpec::submenu(translate(QStringLiteral("Request approval")), connectEntries(kRequestApproval, true));
}

QCoro::Task<MenuItemSpec> BasePeerCard::forceAlwaysRelayAction(QString id) {
  const QString relayKey = key(keys::kForceAlwaysRelay);
  const QString stored = co_await env_.core.mainGetPeerOption(id, relayKey);
  auto on = std::make_shared<bool>(option2bool(relayKey, stored));
  auto self = shared_from_this();
  co_return MenuItemSpec::check(
      translate(QStringLiteral("Always connect via relay")), [on] { return *on; },
      [self, id, relayKey, on](bool value) -> QCoro::Task<void> {
        const bool custom = self->env_.isCustomClient && self->env_.isCustomClient();
        try {
          co_await self->env_.core.mainSetPeerOption(id, relayKey, bool2option(relayKey, value, custom));
        } catch (...) {
          bridge::logBridgeFailure("main_set_peer_option", std::current_exception());
          co_return;
        }
        *on = value;
        self->env_.showToast(self->translate(kSuccessful));
      });
}

QCoro::Task<std::vector<MenuItemSpec>> BasePeerCard::buildConnectionMenuItems() {
  std::vector<MenuItemSpec> items = connectEntries({}, false);
  items.push_back(MenuItemSpec::divider());
  items.push_back(requestApprovalAction());
  items.push_back(co_await forceAlwaysRelayAction(peer_.id));
  co_return items;
}

MenuItemSpec BasePeerCard::renameAction(const QString& id) {
  auto self = shared_from_this();
  return MenuItemSpec::button(translate(QStringLiteral("Rename")), [self, id] { self->runAction(self->rename(id), "rename"); });
}

QCoro::Task<void> BasePeerCard::rename(QString id) {
  const QString current = co_await getAlias(id);
  if (!env_.dialogs) co_return;
  auto self = shared_from_this();
  renameDialog(env_.dialogs->dialogs, current, [self, id, current](QString name) -> QCoro::Task<void> {
    if (name == current) co_return;
    co_await guarded(
        [](std::shared_ptr<BasePeerCard> card, QString peerId, QString alias) -> QCoro::Task<void> {
          if (card->tab_ == PeerTabIndex::ab) {
            // The book keeps the alias that its cards show; the core's follows it.
            co_await card->env_.ab.changeAlias(peerId, alias);
            co_await card->env_.core.mainSetPeerAlias(peerId, alias);
            co_return;
          }
          co_await card->env_.core.mainSetPeerAlias(peerId, alias);
          card->env_.showToast(card->translate(kSuccessful));
          co_await card->update();
        }(self, id, std::move(name)),
        "rename");
  });
}

MenuItemSpec BasePeerCard::unrememberPasswordAction(const QString& id) {
  auto self = shared_from_this();
  return MenuItemSpec::button(translate(QStringLiteral("Forget Password")),
                              [self, id] { self->runAction(self->forgetPassword(id), "forget password"); });
}

QCoro::Task<void> BasePeerCard::forgetPassword(QString id) {
  const bool taken = co_await env_.ab.changePersonalHashPassword(id, QString());
  // The core drops its remembered password whatever the books answered.
  co_await env_.core.mainForgetPassword(id);
  if (taken) {
    env_.showToast(translate(kSuccessful));
  } else if (tab_ == PeerTabIndex::ab) {
    env_.showErrorToast(translate(QStringLiteral("Failed")));
  }
}

MenuItemSpec BasePeerCard::addFavAction(const QString& id) {
  auto self = shared_from_this();
  MenuItemSpec item = MenuItemSpec::button(translate(QStringLiteral("Add to Favorites")),
                                           [self, id] { self->runAction(self->addFavorite(id), "add to favorites"); });
  item.icon = LineIcon::star;
  return item;
}

QCoro::Task<void> BasePeerCard::addFavorite(QString id) {
  // Read now: the list may have changed since the menu opened.
  QStringList favorites = (co_await env_.core.mainGetFav()).toStringList();
  if (!favorites.contains(id)) {
    favorites.append(id);
    co_await env_.core.mainStoreFav(favorites);
  }
  env_.showToast(translate(kSuccessful));
}

MenuItemSpec BasePeerCard::rmFavAction(const QString& id, std::function<QCoro::Task<void>()> afterRemoval) {
  auto self = shared_from_this();
  MenuItemSpec item = MenuItemSpec::button(translate(QStringLiteral("Remove from Favorites")), [self, id, afterRemoval] {
    self->runAction(self->removeFavorite(id, afterRemoval), "remove from favorites");
  });
  item.icon = LineIcon::starFilled;
  return item;
}

QCoro::Task<void> BasePeerCard::removeFavorite(QString id, std::function<QCoro::Task<void>()> afterRemoval) {
  QStringList favorites = (co_await env_.core.mainGetFav()).toStringList();
  const qsizetype at = favorites.indexOf(id);
  if (at >= 0) {
    favorites.removeAt(at);
    co_await env_.core.mainStoreFav(favorites);
    if (afterRemoval) co_await afterRemoval();
  }
  env_.showToast(translate(kSuccessful));
}

MenuItemSpec BasePeerCard::removeAction(const QString& id) {
  auto self = shared_from_this();
  MenuItemSpec item = MenuItemSpec::button(translate(QStringLiteral("Delete")), [self, id] {
    if (!self->env_.dialogs) return;
    Peer shown = self->peer_;
    shown.id = id;
    deleteConfirmDialog(
        // A failure reaches the dialog, which shows it and closes.
        *self->env_.dialogs, [self, id]() { return self->deletePeer(id); },
        deletePeerPrompt(shown, self->env_.translate));
  });
  item.icon = LineIcon::deleteBin;
  item.color = kDeleteColor;
  return item;
}

QCoro::Task<void> BasePeerCard::deletePeer(QString id) {
  bridge::MarovaneImpl& core = env_.core;
  switch (tab_) {
    case PeerTabIndex::recent:
      co_await core.mainRemovePeer(id);
      bridge::runLogged(core.mainLoadRecentPeers(), "main_load_recent_peers");
      break;
    case PeerTabIndex::fav: {
      QStringList favorites = (co_await core.mainGetFav()).toStringList();
      if (favorites.contains(id)) {
        favorites.removeAll(id);
        co_await core.mainStoreFav(favorites);
        bridge::runLogged(core.mainLoadFavPeers(), "main_load_fav_peers");
      }
      break;
    }
    case PeerTabIndex::lan:
      co_await core.mainRemoveDiscovered(id);
      bridge::runLogged(core.mainLoadLanPeers(), "main_load_lan_peers");
      break;
    case PeerTabIndex::ab:
      co_await env_.ab.deletePeers(QStringList(id));
      // The book tells of its own edits.
      co_return;
    case PeerTabIndex::group:
      co_return;
  }
  env_.showToast(translate(kSuccessful));
}

MenuItemSpec BasePeerCard::wolAction(const QString& id) {
  auto self = shared_from_this();
  return MenuItemSpec::button(translate(QStringLiteral("WOL")),
                              [self, id] { bridge::runLogged(self->env_.core.mainWol(id), "main_wol"); });
}

MenuItemSpec BasePeerCard::addToAb(const Peer& peer) {
  auto self = shared_from_this();
  return MenuItemSpec::button(translate(QStringLiteral("Add to address book")), [self, peer] {
    if (self->env_.dialogs) bridge::runLogged(addPeersToAbDialog(*self->env_.dialogs, {peer}), "add to address book");
  });
}

}  // namespace marovane::ui
