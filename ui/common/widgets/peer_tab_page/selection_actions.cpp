#include "common/widgets/peer_tab_page/selection_actions.h"

#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/ab_model/ab_model.h"
#include "models/peer_tab_model/peer_tab_model.h"
#include "models/user_model/user_model.h"

namespace marovane::ui {

namespace {

using bridge::awaitOrLog;

QStringList selectedIds(const PeerTabModel& tabs) {
  QStringList ids;
  for (const Peer& peer : tabs.selectedPeers()) ids.append(peer.id);
  return ids;
}

// The favourites as stored; none when the core could not say.
QCoro::Task<std::optional<QStringList>> storedFavorites(bridge::MarovaneImpl& core) {
  try {
    const bridge::WireStringList favorites = co_await core.mainGetFav();
    co_return favorites.toStringList();
  } catch (...) {
    bridge::logBridgeFailure("main_get_fav", std::current_exception());
  }
  co_return std::nullopt;
}

void finished(const SelectionActionsEnvironment& env, bool tell) {
  env.tabs.setMultiSelectionMode(false);
  if (tell && env.showToast) env.showToast(env.translate(QStringLiteral("Successful")));
}

}  // namespace

SelectionActionsOffered selectionActionsOffered(const PeerTabModel& tabs, const AbModel& ab, const UserModel& user) {
  const auto tab = static_cast<PeerTabIndex>(tabs.currentTab());
  SelectionActionsOffered offered;
  offered.deleteSelection = tab != PeerTabIndex::group;
  offered.addToFavorites = tab == PeerTabIndex::recent;
  QStringList writable = ab.addressBooksCanWrite();
  // The book the address-book tab shows is no place to add its own peers to.
  if (tab == PeerTabIndex::ab) writable.removeAll(ab.currentName.value());
  offered.addToAddressBook = user.isLogin() && !writable.isEmpty();
  offered.editTags = user.isLogin() && tab == PeerTabIndex::ab && !ab.current().tags().isEmpty();
  return offered;
}

QCoro::Task<bool> deleteSelection(SelectionActionsEnvironment env) {
  const QStringList ids = selectedIds(env.tabs);
  const auto tab = static_cast<PeerTabIndex>(env.tabs.currentTab());
  switch (tab) {
    case PeerTabIndex::recent:
      for (const QString& id : ids) {
        if (!co_await awaitOrLog(env.core.mainRemovePeer(id), "main_remove_peer")) co_return false;
      }
      if (!co_await awaitOrLog(env.core.mainLoadRecentPeers(), "main_load_recent_peers")) co_return false;
      break;
    case PeerTabIndex::fav: {
      std::optional<QStringList> favorites = co_await storedFavorites(env.core);
      if (!favorites) co_return false;
      for (const QString& id : ids) favorites->removeAll(id);
      if (!co_await awaitOrLog(env.core.mainStoreFav(*favorites), "main_store_fav")) co_return false;
      if (!co_await awaitOrLog(env.core.mainLoadFavPeers(), "main_load_fav_peers")) co_return false;
      break;
    }
    case PeerTabIndex::lan:
      for (const QString& id : ids) {
        if (!co_await awaitOrLog(env.core.mainRemoveDiscovered(id), "main_remove_discovered")) co_return false;
      }
      if (!co_await awaitOrLog(env.core.mainLoadLanPeers(), "main_load_lan_peers")) co_return false;
      break;
    case PeerTabIndex::ab:
      if (!co_await env.ab.deletePeers(ids)) co_return false;
      break;
    case PeerTabIndex::group:
      co_return false;
  }
  // The address book tells of its own edits.
  finished(env, tab != PeerTabIndex::ab);
  co_return true;
}

QCoro::Task<bool> addSelectionToFav(SelectionActionsEnvironment env) {
  std::optional<QStringList> favorites = co_await storedFavorites(env.core);
  if (!favorites) co_return false;
  for (const QString& id : selectedIds(env.tabs)) {
    if (!favorites->contains(id)) favorites->append(id);
  }
  if (!co_await awaitOrLog(env.core.mainStoreFav(*favorites), "main_store_fav")) co_return false;
  finished(env, true);
  co_return true;
}

void confirmDeleteSelection(const SelectionActionsEnvironment& env) {
  if (!env.dialogs) return;
  deleteConfirmDialog(
      *env.dialogs, [env]() -> QCoro::Task<void> { co_await deleteSelection(env); }, env.translate(QStringLiteral("Delete")));
}

void addSelectionToAb(const SelectionActionsEnvironment& env) {
  if (!env.dialogs) return;
  bridge::runLogged(addPeersToAbDialog(*env.dialogs, env.tabs.selectedPeers()), "add to address book");
  env.tabs.setMultiSelectionMode(false);
}

void editSelectionTags(const SelectionActionsEnvironment& env) {
  if (!env.dialogs) return;
  const QStringList ids = selectedIds(env.tabs);
  editAbTagDialog(*env.dialogs, {}, [env, ids](QStringList tags) -> QCoro::Task<void> {
    co_await env.ab.changeTagForPeers(ids, std::move(tags));
    finished(env, true);
  });
}

}  // namespace marovane::ui
