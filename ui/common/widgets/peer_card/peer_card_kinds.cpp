#include "common/widgets/peer_card/peer_card_kinds.h"

#include <QLabel>
#include <QVBoxLayout>

#include "common/view_elements/line_icons.h"
#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog/dialog_parts.h"
#include "common/widgets/dialog_button.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/ab_model/ab_model.h"

namespace marovane::ui {

namespace {

// The books that hold a peer, in a dialog with one OK.
void showExistIn(const AddressBookDialogServices& services, const QString& names) {
  const TranslateText translate = services.translate;
  const bool dark = services.dark;
  auto future = services.dialogs.show<bool>([=](std::function<void()>, DialogClose<bool> close, QWidget*) -> QWidget* {
    auto* text = new QLabel(names);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* ok = dialogButton(QStringLiteral("OK"), translate, {.onPressed = [close] { close(true); }});
    return new CustomAlertDialog({.title = dialog_parts::title(translate(QStringLiteral("Exist in"))),
                                  .content = text,
                                  .actions = std::vector<QWidget*>{ok},
                                  .maxContentWidth = dialog_parts::kDialogWidth,
                                  .onSubmit = [close] { close(true); },
                                  .onCancel = [close] { close(false); },
                                  .dark = dark});
  });
  (void)future;
}

}  // namespace

QCoro::Task<std::vector<MenuItemSpec>> RecentPeerCard::buildMenuItems() {
  std::vector<MenuItemSpec> items = co_await buildConnectionMenuItems();
  items.push_back(MenuItemSpec::divider());
  items.push_back(renameAction(peer_.id));
  if (co_await hasPassword(peer_.id)) items.push_back(unrememberPasswordAction(peer_.id));
  if (co_await isFavorite(peer_.id)) {
    items.push_back(rmFavAction(peer_.id, {}));
  } else {
    items.push_back(addFavAction(peer_.id));
  }
  if (loggedIn()) items.push_back(addToAb(peer_));
  items.push_back(MenuItemSpec::divider());
  items.push_back(removeAction(peer_.id));
  co_return items;
}

QCoro::Task<void> RecentPeerCard::update() { co_await env_.core.mainLoadRecentPeers(); }

QCoro::Task<std::vector<MenuItemSpec>> FavoritePeerCard::buildMenuItems() {
  std::vector<MenuItemSpec> items = co_await buildConnectionMenuItems();
  items.push_back(MenuItemSpec::divider());
  items.push_back(renameAction(peer_.id));
  if (co_await hasPassword(peer_.id)) items.push_back(unrememberPasswordAction(peer_.id));
  bridge::MarovaneImpl* core = &env_.core;
  items.push_back(rmFavAction(peer_.id, [core]() { return core->mainLoadFavPeers(); }));
  if (loggedIn()) items.push_back(addToAb(peer_));
  items.push_back(MenuItemSpec::divider());
  items.push_back(removeAction(peer_.id));
  co_return items;
}

QCoro::Task<void> FavoritePeerCard::update() { co_await env_.core.mainLoadFavPeers(); }

QCoro::Task<std::vector<MenuItemSpec>> DiscoveredPeerCard::buildMenuItems() {
  std::vector<MenuItemSpec> items = co_await buildConnectionMenuItems();
  items.push_back(MenuItemSpec::divider());
  items.push_back(wolAction(peer_.id));
  if (co_await isFavorite(peer_.id)) {
    items.push_back(rmFavAction(peer_.id, {}));
  } else {
    items.push_back(addFavAction(peer_.id));
  }
  if (loggedIn()) items.push_back(addToAb(peer_));
  items.push_back(MenuItemSpec::divider());
  items.push_back(removeAction(peer_.id));
  co_return items;
}

QCoro::Task<std::vector<MenuItemSpec>> AddressBookPeerCard::buildMenuItems() {
  std::vector<MenuItemSpec> items = co_await buildConnectionMenuItems();
  items.push_back(MenuItemSpec::divider());
  BaseAb& book = env_.ab.current();
  const bool writable = book.canWrite();
  if (writable) {
    items.push_back(renameAction(peer_.id));
    if (book.isPersonal() && !peer_.hash.isEmpty()) items.push_back(unrememberPasswordAction(peer_.id));
    if (!book.isPersonal()) items.push_back(changeSharedAbPassword());
    if (!book.tags().isEmpty()) items.push_back(editTagAction(peer_.id));
    items.push_back(editNoteAction(peer_.id));
  }
  QStringList others = env_.ab.addressBooksCanWrite();
  // The book the tab shows is no place to add its own peer to.
  if (env_.currentTab && env_.currentTab() == PeerTabIndex::ab) others.removeAll(env_.ab.currentName.value());
  if (!others.isEmpty()) items.push_back(addToAb(peer_));
  items.push_back(existIn());
  if (writable) {
    items.push_back(MenuItemSpec::divider());
    items.push_back(removeAction(peer_.id));
  }
  co_return items;
}

QCoro::Task<QString> AddressBookPeerCard::getAlias(QString id) {
  const std::optional<Peer> found = env_.ab.find(id);
  co_return found ? found->alias : QString();
}

MenuItemSpec AddressBookPeerCard::editTagAction(const QString& id) {
  auto self = shared_from_this();
  AbModel* ab = &env_.ab;
  return MenuItemSpec::button(translate(QStringLiteral("Edit Tag")), [self, ab, id] {
    if (!self->env().dialogs) return;
    editAbTagDialog(*self->env().dialogs, ab->getPeerTags(id), [ab, id](QStringList tags) -> QCoro::Task<void> {
      return [](AbModel* model, QStringList ids, QStringList chosen) -> QCoro::Task<void> {
        co_await model->changeTagForPeers(std::move(ids), std::move(chosen));
      }(ab, QStringList{id}, std::move(tags));
    });
  });
}

MenuItemSpec AddressBookPeerCard::editNoteAction(const QString& id) {
  auto self = shared_from_this();
  return MenuItemSpec::button(translate(QStringLiteral("Edit note")), [self, id] {
    if (self->env().dialogs) editAbPeerNoteDialog(*self->env().dialogs, id);
  });
}

MenuItemSpec AddressBookPeerCard::changeSharedAbPassword() {
  auto self = shared_from_this();
  const QString label = peer_.password.isEmpty() ? QStringLiteral("Set shared password") : QStringLiteral("Change Password");
  return MenuItemSpec::button(translate(label), [self] {
    if (self->env().dialogs) setSharedAbPasswordDialog(*self->env().dialogs, self->env().ab.currentName.value(), self->peer());
  });
}

MenuItemSpec AddressBookPeerCard::existIn() {
  auto self = shared_from_this();
  // The books are named as the menu opens.
  const QString names = env_.ab.idExistIn(peer_.id).join(QStringLiteral(", "));
  return MenuItemSpec::button(translate(QStringLiteral("Exist in")), [self, names] {
    if (self->env().dialogs) showExistIn(*self->env().dialogs, names);
  });
}

QCoro::Task<std::vector<MenuItemSpec>> MyGroupPeerCard::buildMenuItems() {
  std::vector<MenuItemSpec> items = co_await buildConnectionMenuItems();
  if (loggedIn()) {
    items.push_back(MenuItemSpec::divider());
    items.push_back(addToAb(peer_));
  }
  co_return items;
}

std::shared_ptr<BasePeerCard> makePeerCard(PeerTabIndex tab, Peer peer, PeerCardEnvironment env) {
  switch (tab) {
    case PeerTabIndex::fav:
      return std::make_shared<FavoritePeerCard>(std::move(peer), std::move(env));
    case PeerTabIndex::lan:
      return std::make_shared<DiscoveredPeerCard>(std::move(peer), std::move(env));
    case PeerTabIndex::ab:
      return std::make_shared<AddressBookPeerCard>(std::move(peer), std::move(env));
    case PeerTabIndex::group:
      return std::make_shared<MyGroupPeerCard>(std::move(peer), std::move(env));
    case PeerTabIndex::recent:
      break;
  }
  return std::make_shared<RecentPeerCard>(std::move(peer), std::move(env));
}

QCoro::Task<QWidget*> openPeerCardMenu(std::shared_ptr<BasePeerCard> card, ShowPopupMenu show, QPointer<QWidget> over,
                                       QPoint globalPos) {
  std::vector<MenuItemSpec> items;
  try {
    items = co_await card->buildPopupMenuEntry();
  } catch (...) {
    bridge::logBridgeFailure("peer card menu", std::current_exception());
    co_return nullptr;
  }
  // The card's view may have gone while the menu was read.
  if (!over || !show) co_return nullptr;
  co_return show(over, globalPos, std::move(items));
}

void showPeerCardMenu(WindowContext& context, ShowPopupMenu show, QWidget* view, PeerTabIndex tab, const Peer& peer,
                      QPoint globalPos) {
  QPointer<QWidget> over(view);
  bridge::runLogged(openPeerCardMenu(makePeerCard(tab, peer, PeerCardEnvironment::of(context, over)), std::move(show), over,
                                     globalPos),
                    "peer card menu");
}

}  // namespace marovane::ui
