#include "common/widgets/peers_view/peer_views.h"

#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"

namespace marovane::ui {

namespace {

PeersView::Setup forTab(PeersView::Setup setup, PeerTabIndex tab) {
  setup.tab = tab;
  setup.card.tab = tab;
  setup.matching.filter = {};
  return setup;
}

QCoro::Task<void> loadAndDiscover(bridge::MarovaneImpl& core) {
  co_await core.mainLoadLanPeers();
  co_await core.mainDiscover();
}

}  // namespace

RecentPeersView::RecentPeersView(Setup setup, bridge::MarovaneImpl& core, QWidget* parent)
    : PeersView(forTab(std::move(setup), PeerTabIndex::recent), parent) {
  bridge::runLogged(core.mainLoadRecentPeers(), "main_load_recent_peers");
}

FavoritePeersView::FavoritePeersView(Setup setup, bridge::MarovaneImpl& core, QWidget* parent)
    : PeersView(forTab(std::move(setup), PeerTabIndex::fav), parent) {
  bridge::runLogged(core.mainLoadFavPeers(), "main_load_fav_peers");
}

DiscoveredPeersView::DiscoveredPeersView(Setup setup, bridge::MarovaneImpl& core, QWidget* parent)
    : PeersView(forTab(std::move(setup), PeerTabIndex::lan), parent) {
  bridge::runLogged(loadAndDiscover(core), "main_load_lan_peers");
}

}  // namespace marovane::ui
