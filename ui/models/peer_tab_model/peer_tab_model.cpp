#include "models/peer_tab_model/peer_tab_model.h"

#include <QTimer>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "common/translate/translate.h"
#include "common/window_context/window_context.h"
#include "consts/option_keys.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/platform_model/platform_ffi.h"

namespace marovane::ui {

using bridge::runLogged;
using bridge::valueOrLog;

namespace {

auto logger() { return vqx::log::get("App::peer_tab_model"); }

QString key(std::string_view name) { return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())); }

bool validTab(int index) { return index >= 0 && index < kPeerTabCount; }

template <typename T, std::size_t N>
QString jsonArray(const std::array<T, N>& values) {
  return QString::fromStdString(nlohmann::json(values).dump());
}

// The position of a peer in the list by ID, or -1.
qsizetype positionOf(const QList<Peer>& peers, const QString& id) {
  for (qsizetype i = 0; i < peers.size(); ++i) {
    if (peers[i].id == id) return i;
  }
  return -1;
}

}  // namespace

std::optional<PeerUiType> peerUiTypeFromOption(const QString& stored) {
  bool ok = false;
  const int value = stored.toInt(&ok);
  if (!ok) return std::nullopt;
  if (value == 0) return PeerUiType::grid;
  if (value == 1) return PeerUiType::tile;
  return PeerUiType::list;
}

PeerTabEnvironment PeerTabEnvironment::of(PlatformFFI& ffi) {
  PeerTabEnvironment env;
  env.getLocalUiOption = [&ffi](const QString& k) { return valueOrLog(ffi.ffiBind().getLocalUiOption(k), QString()); };
  env.setLocalUiOption = [&ffi](const QString& k, const QString& v) {
    runLogged(ffi.ffiBind().setLocalUiOption(k, v), "set_local_ui_option");
  };
  env.getLocalOption = [&ffi](const QString& k) { return valueOrLog(ffi.ffiBind().mainGetLocalOption(k), QString()); };
  env.isDisableAb = [&ffi] { return valueOrLog(ffi.ffiBind().isDisableAb(), false); };
  env.isDisableAccount = [&ffi] { return valueOrLog(ffi.ffiBind().isDisableAccount(), false); };
  env.isDisableGroupPanel = [&ffi] { return valueOrLog(ffi.ffiBind().isDisableGroupPanel(), false); };
  env.translate = windowTranslate(ffi);
  return env;
}

PeerTabModel::PeerTabModel(PeerTabEnvironment environment, QObject* parent)
    : QObject(parent), env_(std::move(environment)) {
  const bool noAccount = env_.isDisableAccount();
  enabled_[static_cast<int>(PeerTabIndex::lan)] = env_.getLocalOption(key(keys::kDisableDiscoveryPanel)) != QLatin1String("Y");
  enabled_[static_cast<int>(PeerTabIndex::ab)] = !(env_.isDisableAb() || noAccount);
  enabled_[static_cast<int>(PeerTabIndex::group)] = !(env_.isDisableGroupPanel() || noAccount);
  readVisible();
  readOrder();
  bool ok = false;
  const int stored = env_.getLocalUiOption(key(keys::kPeerTabIndex)).toInt(&ok);
  currentTab_ = ok && validTab(stored) ? stored : 0;
  trySetCurrentTabToFirstVisibleEnabled();
}

void PeerTabModel::readVisible() {
  const std::string stored = env_.getLocalUiOption(key(keys::kPeerTabVisible)).toStdString();
  if (stored.empty()) return;
  try {
    const auto list = nlohmann::json::parse(stored);
    if (!list.is_array()) throw std::runtime_error("not a list: " + stored);
    if (list.size() != kPeerTabCount) return;
    for (int i = 0; i < kPeerTabCount; ++i) {
      // An entry of another kind leaves its tab shown.
      if (list[i].is_boolean()) visible_[i] = list[i].get<bool>();
    }
  } catch (const std::exception& e) {
    logger()->debug("failed to get peer tab visible list: {}", e.what());
  }
}

void PeerTabModel::readOrder() {
  const std::string stored = env_.getLocalUiOption(key(keys::kPeerTabOrder)).toStdString();
  if (stored.empty()) return;
  nlohmann::json list;
  try {
    list = nlohmann::json::parse(stored);
  } catch (const std::exception& e) {
    logger()->debug("failed to get peer tab order list: {}", e.what());
    return;
  }
  if (!list.is_array() || list.size() != kPeerTabCount) return;
  std::array<int, kPeerTabCount> order{};
  for (int i = 0; i < kPeerTabCount; ++i) {
    if (!list[i].is_number_integer()) return;
    order[i] = list[i].get<int>();
  }
  // Only a permutation of the five tabs is an order.
  auto sorted = order;
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < kPeerTabCount; ++i) {
    if (sorted[i] != i) return;
  }
  order_ = order;
}

void PeerTabModel::trySetCurrentTabToFirstVisibleEnabled() {
  const QList<int> shown = visibleEnabledOrderedIndexs();
  if (!shown.contains(currentTab_) && !shown.isEmpty()) currentTab_ = shown.first();
}

void PeerTabModel::setCurrentTab(int index) {
  if (index == currentTab_) return;
  currentTab_ = index;
  Q_EMIT changed();
}

std::array<bool, kPeerTabCount> PeerTabModel::isVisibleEnabled() const {
  std::array<bool, kPeerTabCount> result{};
  for (int i = 0; i < kPeerTabCount; ++i) result[i] = visible_[i] && enabled_[i];
  return result;
}

QList<int> PeerTabModel::visibleEnabledOrderedIndexs() const {
  const auto shown = isVisibleEnabled();
  QList<int> result;
  for (int tab : order_) {
    if (shown[tab]) result.append(tab);
  }
  return result;
}

void PeerTabModel::setTabVisible(int index, bool visible) {
  if (!validTab(index) || visible_[index] == visible) return;
  visible_[index] = visible;
  if (index == currentTab_ && !visible) {
    trySetCurrentTabToFirstVisibleEnabled();
  } else if (visible) {
    const QList<int> shown = visibleEnabledOrderedIndexs();
    if (shown.size() == 1 && shown.first() == index) currentTab_ = index;
  }
  env_.setLocalUiOption(key(keys::kPeerTabVisible), jsonArray(visible_));
  Q_EMIT changed();
}

void PeerTabModel::reorder(int oldIndex, int newIndex) {
  const QList<int> shown = visibleEnabledOrderedIndexs();
  if (oldIndex < 0 || oldIndex >= shown.size()) return;
  if (oldIndex < newIndex) --newIndex;
  if (newIndex < 0 || newIndex >= shown.size()) return;
  const int moved = shown[oldIndex];
  const int target = shown[newIndex];
  const auto from = std::find(order_.begin(), order_.end(), moved) - order_.begin();
  const auto to = std::find(order_.begin(), order_.end(), target) - order_.begin();
  // Taken out, then put at the target's place as it was before: forward lands after the target,
  // backward before it; hidden tabs keep their places among the others.
  std::vector<int> order(order_.begin(), order_.end());
  order.erase(order.begin() + from);
  order.insert(order.begin() + to, moved);
  std::copy(order.begin(), order.end(), order_.begin());
  env_.setLocalUiOption(key(keys::kPeerTabOrder), jsonArray(order_));
  Q_EMIT changed();
}

QString PeerTabModel::tabTooltip(int index) const {
  static const std::array<const char*, kPeerTabCount> names{"Recent sessions", "Favorites", "Discovered",
                                                            "Address book", "Accessible devices"};
  if (!validTab(index)) return QString::number(index);
  return env_.translate(QString::fromLatin1(names[index]));
}

void PeerTabModel::setMultiSelectionMode(bool on) {
  multiSelectionMode_ = on;
  if (!on) {
    selectedPeers_.clear();
    lastId_.clear();
  }
  Q_EMIT changed();
}

bool PeerTabModel::isPeerSelected(const QString& id) const { return positionOf(selectedPeers_, id) >= 0; }

void PeerTabModel::select(const Peer& peer) {
  if (!multiSelectionMode_) return;
  const qsizetype clicked = positionOf(cachedPeers_, peer.id);
  const qsizetype anchor = lastId_.isEmpty() ? -1 : positionOf(cachedPeers_, lastId_);
  const bool wasSelected = isPeerSelected(peer.id);
  if (shiftDown_ && clicked >= 0 && anchor >= 0) {
    const qsizetype first = std::min(clicked, anchor);
    const qsizetype last = std::max(clicked, anchor);
    for (qsizetype i = first; i <= last; ++i) {
      const Peer& inRange = cachedPeers_[i];
      if (wasSelected) {
        selectedPeers_.removeIf([&](const Peer& p) { return p.id == inRange.id; });
      } else if (!isPeerSelected(inRange.id)) {
        selectedPeers_.append(inRange);
      }
    }
  } else if (wasSelected) {
    selectedPeers_.removeIf([&](const Peer& p) { return p.id == peer.id; });
  } else {
    selectedPeers_.append(peer);
  }
  lastId_ = peer.id;
  Q_EMIT changed();
}

void PeerTabModel::selectAll() {
  selectedPeers_ = cachedPeers_;
  Q_EMIT changed();
}

void PeerTabModel::setShiftDown(bool down) {
  if (shiftDown_ == down) return;
  shiftDown_ = down;
  if (multiSelectionMode_) Q_EMIT changed();
}

void PeerTabModel::setCurrentTabCachedPeers(QList<Peer> peers) {
  // Several calls within one turn land as the last of them.
  const bool scheduled = pendingCached_.has_value();
  pendingCached_ = std::move(peers);
  if (scheduled) return;
  QTimer::singleShot(0, this, [this] {
    if (!pendingCached_) return;
    const bool wasEmpty = cachedPeers_.isEmpty();
    cachedPeers_ = std::move(*pendingCached_);
    pendingCached_.reset();
    if (wasEmpty != cachedPeers_.isEmpty()) Q_EMIT changed();
    Q_EMIT shownPeersChanged();
  });
}

PeerViewValues::PeerViewValues(std::function<QString(const QString&)> getLocalUiOption)
    : getLocalUiOption_(std::move(getLocalUiOption)) {}

ObservableText& PeerViewValues::peerSort() {
  if (!peerSort_) peerSort_.emplace(getLocalUiOption_(key(keys::kPeerSorting)));
  return *peerSort_;
}

std::vector<QObject*> PeerViewValues::sources() {
  std::vector<QObject*> listened{&peerSearchText, &peerCardUiType, &hideAbTagsPanel};
  if (peerSort_) listened.push_back(&*peerSort_);
  return listened;
}

PeerViewValues& peerViewValues(WindowContext& context) {
  if (auto* values = context.services().find<PeerViewValues>()) return *values;
  PlatformFFI& ffi = context.platformFFI();
  PeerViewValues& values = context.services().own(std::make_unique<PeerViewValues>(
      [&ffi](const QString& k) { return valueOrLog(ffi.ffiBind().getLocalUiOption(k), QString()); }));
  values.teardownSources = context.teardown().addSources([&values] { return values.sources(); });
  return values;
}

}  // namespace marovane::ui
