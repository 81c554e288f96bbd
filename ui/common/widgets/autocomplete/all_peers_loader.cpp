#include "common/widgets/autocomplete/all_peers_loader.h"

#include "common/widgets/autocomplete/autocomplete_peers.h"
#include "generated_bridge/bridge_errors.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/peer_model/account_peer_sources.h"
#include "models/peer_model/peers.h"
#include "models/platform_model/platform_ffi.h"

namespace marovane::ui {

namespace {

auto logger() { return vqx::log::get("App::autocomplete"); }

const QString kOnlineEvent = QStringLiteral("callback_query_onlines");

}  // namespace

AllPeersLoader::AllPeersLoader(PlatformFFI& ffi, UiClock clock, Peers& recent, Peers& discovered,
                               AccountPeerSources& account)
    : ffi_(ffi), clock_(clock), recent_(recent), discovered_(discovered), account_(account), queryTimer_(clock) {
  queryOnlinesFn = [&ffi](QStringList ids) -> QCoro::Task<void> { co_await ffi.ffiBind().queryOnlines(ids); };
}

AllPeersLoader::~AllPeersLoader() {
  if (!disposed_) clear();
}

void AllPeersLoader::init(StateSetter stateSetter) {
  stateSetter_ = std::move(stateSetter);
  disposed_ = false;
  listenerContext_ = std::make_unique<QObject>();
  auto merge = [this](UpdateEvent) { mergeAllPeers(); };
  QObject::connect(&recent_, &Peers::changed, listenerContext_.get(), merge);
  QObject::connect(&discovered_, &Peers::changed, listenerContext_.get(), merge);
  std::weak_ptr<int> alive = alive_;
  account_.addPeerUpdateListener(QLatin1String(kEventTag), [this, alive] {
    if (alive.lock()) mergeAllPeers();
  });
  // An earlier loader that was not cleared keeps the answers until it is.
  ownsEventHandler_ = ffi_.registerEventHandler(kOnlineEvent, QLatin1String(kEventTag),
                                                [this, alive](GlobalEvent event) -> QCoro::Task<void> {
                                                  if (alive.lock()) updateOnlineState(event);
                                                  co_return;
                                                });
}

void AllPeersLoader::getAllPeers() {
  if (loaded_ || loading_) return;
  loading_ = true;
  if (recent_.size() == 0) bridge::runLogged(ffi_.ffiBind().mainLoadRecentPeers(), "main_load_recent_peers");
  if (discovered_.size() == 0) bridge::runLogged(ffi_.ffiBind().mainLoadLanPeers(), "main_load_lan_peers");
  mergeAllPeers();
}

void AllPeersLoader::mergeAllPeers() {
  if (disposed_) return;
  allPeers_ = mergeAutocompletePeers(account_.addressBookPeers(), account_.groupPeers(), discovered_.peers(),
                                     recent_.peers(), recent_.ids());
  updateAutocompletePeerOnlineStates(allPeers_, offlineIds_, onlineIds_);
  scheduleSetState([this] {
    loading_ = false;
    loaded_ = true;
  });
}

void AllPeersLoader::updateOnlineState(const GlobalEvent& event) {
  if (disposed_) return;
  onlineIds_ = splitPeerIds(event.value(QLatin1String("onlines")));
  offlineIds_ = splitPeerIds(event.value(QLatin1String("offlines")));
  const bool allChanged = updateAutocompletePeerOnlineStates(allPeers_, offlineIds_, onlineIds_);
  const bool shownChanged = updateAutocompletePeerOnlineStates(shownPeers_, offlineIds_, onlineIds_);
  if (allChanged || shownChanged) scheduleSetState([] {});
}

void AllPeersLoader::scheduleSetState(std::function<void()> update) {
  if (disposed_) return;
  if (stateSetter_) {
    stateSetter_(std::move(update));
  } else {
    update();
  }
}

void AllPeersLoader::queryOnlines(const QList<Peer>& options) {
  if (disposed_) return;
  shownPeers_ = options;
  const QStringList ids = autocompleteOnlineQueryIds(options);
  queryTimer_.cancel();
  if (ids.isEmpty()) return;
  const QSet<QString> idSet(ids.begin(), ids.end());
  const bool due = clock_.nowMs() - lastQueryTimeMs_ >= kRequeryAfter.count();
  if (idSet == lastQueryIds_ && !due) return;
  std::weak_ptr<int> alive = alive_;
  queryTimer_.start(queryDelay, [this, alive, ids] {
    if (alive.lock() && !disposed_) bridge::runLogged(runQuery(ids), "autocomplete online query");
  });
}

QCoro::Task<void> AllPeersLoader::runQuery(QStringList ids) {
  std::weak_ptr<int> alive = alive_;
  std::exception_ptr failure;
  try {
    co_await queryOnlinesFn(ids);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    if (alive.lock()) logger()->error("query autocomplete online state failed: {}", bridge::errorText(failure));
    co_return;
  }
  if (!alive.lock() || disposed_) co_return;
  lastQueryIds_ = QSet<QString>(ids.begin(), ids.end());
  lastQueryTimeMs_ = clock_.nowMs();
}

void AllPeersLoader::clear() {
  listenerContext_.reset();
  account_.removePeerUpdateListener(QLatin1String(kEventTag));
  if (ownsEventHandler_) ffi_.unregisterEventHandler(kOnlineEvent, QLatin1String(kEventTag));
  ownsEventHandler_ = false;
  queryTimer_.cancel();
  shownPeers_.clear();
  stateSetter_ = nullptr;
  disposed_ = true;
}

}  // namespace marovane::ui
