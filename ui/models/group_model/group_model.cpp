#include "models/group_model/group_model.h"

#include "models/peer_model/account_peer_sources.h"

#include <QSet>
#include <algorithm>
#include <exception>

#include "common/translate/translate.h"
#include "consts/option_keys.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/ab_model/account_lists.h"
#include "models/platform_model/platform_ffi.h"
#include "models/user_model/user_model.h"

namespace marovane::ui {

using bridge::awaitOrLog;
using bridge::runLogged;
using bridge::valueOrLog;

namespace {

auto logger() { return vqx::log::get("App::group_model"); }

constexpr int kUnauthorized = 401;
const QString kLoadEvent = QStringLiteral("load_group_peers");

std::string utf8(const QString& text) { return text.toStdString(); }

// The error value of the users request when the server is too old to list them.
bool tooOldForUsers(const AccountJson& error) {
  const QString text = jsonErrorText(error);
  return text == QLatin1String("Admin required!") || text.contains(QLatin1String("ambiguous column name: status"));
}

template <typename T>
vqx::Result<bool, QString> replaceOrAppend(QList<T>& list, T item, const std::function<bool(const T&)>& same) {
  for (T& known : list) {
    if (!same(known)) continue;
    known = std::move(item);
    return vqx::Result<bool, QString>::success(false);
  }
  list.append(std::move(item));
  return vqx::Result<bool, QString>::success(true);
}

}  // namespace

GroupModel::GroupModel(PlatformFFI& ffi, UiClock clock, UserModel& user, QObject* parent)
    : QObject(parent), ffi_(ffi), clock_(std::move(clock)), user_(user) {
  peersModel_ = std::make_unique<Peers>(
      ffi_, QStringLiteral("group peer"), [this] { return std::optional<QList<Peer>>(peers_); }, kLoadEvent);
}

GroupModel::~GroupModel() { *alive_ = false; }

QString GroupModel::accessToken() const {
  return valueOrLog(ffi_.ffiBind().mainGetLocalOption(optionKey(keys::kAccessToken)), QString());
}

void GroupModel::addPeerUpdateListener(const QString& name, std::function<void()> listener) {
  peerUpdateListeners_[name] = std::move(listener);
}

void GroupModel::removePeerUpdateListener(const QString& name) { peerUpdateListeners_.erase(name); }

void GroupModel::addPeerUpdateListener(std::function<void()> listener) {
  addPeerUpdateListener(QString::fromLatin1(kAllPeersLoaderListener), std::move(listener));
}

void GroupModel::removePeerUpdateListener() { removePeerUpdateListener(QString::fromLatin1(kAllPeersLoaderListener)); }

void GroupModel::callbackPeerUpdate() {
  const auto listeners = peerUpdateListeners_;
  for (const auto& [name, listener] : listeners) listener();
}

QCoro::Task<void> GroupModel::pull(bool force) {
  bridge::MarovaneImpl& bridge = ffi_.ffiBind();
  if (valueOrLog(bridge.isDisableGroupPanel(), false)) co_return;
  if (!user_.isLogin() || groupLoading.value() || !user_.networkError.value().isEmpty()) co_return;
  if (!force && initialized_) co_return;
  groupLoading.set(true);
  groupLoadError.set(QString());
  std::weak_ptr<bool> alive = alive_;
  try {
    co_await pullInner();
    if (alive.expired()) co_return;
    // A server that turned the listing off leaves nothing to show.
    if (groupLoadError.value().toLower().contains(QLatin1String("disabled"))) {
      users_.clear();
      peers_.clear();
      deviceGroups_.clear();
      Q_EMIT listsChanged();
    }
  } catch (const std::exception& error) {
    logger()->error("pull accessibles error: {}", error.what());
  }
  if (alive.expired()) co_return;
  groupLoading.set(false);
  initialized_ = true;
  runLogged(ffi_.tryHandle(GlobalEvent{{QStringLiteral("name"), kLoadEvent}}), "load_group_peers");
  if (lastStatus_ == kUnauthorized) {
    runLogged(user_.reset(true), "reset");
  } else {
    saveCache();
  }
}

QCoro::Task<void> GroupModel::pullInner() {
  std::weak_ptr<bool> alive = alive_;
  QList<DeviceGroupPayload> groups;
  co_await getDeviceGroups(groups);
  if (alive.expired()) co_return;
  std::sort(groups.begin(), groups.end(),
            [](const DeviceGroupPayload& a, const DeviceGroupPayload& b) { return a.name < b.name; });
  QList<UserPayload> users;
  const bool usersRead = co_await getUsers(users);
  if (alive.expired() || !usersRead) co_return;
  QList<Peer> peers;
  const bool peersRead = co_await getPeers(peers);
  if (alive.expired() || !peersRead) co_return;

  deviceGroups_ = std::move(groups);
  const QString me = user_.userName.value();
  std::stable_partition(users.begin(), users.end(), [&me](const UserPayload& user) { return user.name == me; });
  users_ = std::move(users);
  const QString selected = selectedAccessibleItemName.value();
  const bool stillThere =
      std::any_of(users_.begin(), users_.end(), [&](const UserPayload& user) { return user.name == selected; }) ||
      std::any_of(deviceGroups_.begin(), deviceGroups_.end(),
                  [&](const DeviceGroupPayload& group) { return group.name == selected; });
  if (!stillThere) selectedAccessibleItemName.set(QString());
  // The online answers reach the tab's list.
  QSet<QString> online;
  for (const Peer& peer : peersModel_->peers()) {
    if (peer.online) online.insert(peer.id);
  }
  for (Peer& peer : peers) peer.online = online.contains(peer.id);
  peers_ = std::move(peers);
  Q_EMIT listsChanged();
  groupLoadError.set(QString());
  callbackPeerUpdate();
}

void GroupModel::setFailure(const QString& error) {
  const Translator translate(coreTranslate(ffi_.ffiBind()), ffi_.localeName());
  groupLoadError.set(translate(QStringLiteral("pull_group_failed_tip")) + QStringLiteral(": ") + translate(error));
}

namespace {

// The three lists share their request and paging; they differ in path, query and items.
QCoro::Task<PagedOutcome> readGroupList(PlatformFFI& ffi, UiClock clock, QString path, bool accessibleOnly,
                                        std::function<vqx::Result<bool, QString>(const AccountJson&)> take) {
  bridge::MarovaneImpl& bridge = ffi.ffiBind();
  const QString apiServer = co_await awaitOrLog(bridge.mainGetApiServer(), QString(), "main_get_api_server");
  PagedList list;
  list.fetch = [&bridge, clock, apiServer, path, accessibleOnly](int page) {
    std::vector<std::pair<QString, QString>> query{{QStringLiteral("current"), QString::number(page)},
                                                   {QStringLiteral("pageSize"), QString::number(kAccountPageSize)}};
    if (accessibleOnly) {
      query.emplace_back(QStringLiteral("accessible"), QString());
      query.emplace_back(QStringLiteral("status"), QStringLiteral("1"));
    }
    // The token is read anew for each page.
    const HttpHeaders headers{{QStringLiteral("Authorization"),
                               QStringLiteral("Bearer ") +
                                   valueOrLog(bridge.mainGetLocalOption(optionKey(keys::kAccessToken)), QString())}};
    return http::get(HttpEnvironment{bridge, clock}, accountUrl(apiServer, path, query), headers);
  };
  list.take = std::move(take);
  QCoro::Task<PagedOutcome> reading = readPages(std::move(list));
  co_return co_await std::move(reading);
}

}  // namespace

QCoro::Task<bool> GroupModel::getDeviceGroups(QList<DeviceGroupPayload>& groups) {
  auto take = [&groups](const AccountJson& item) {
    DeviceGroupPayload group;
    const auto name = item.find("name");
    if (name != item.end() && !name->is_null()) {
      if (!name->is_string()) return vqx::Result<bool, QString>::failure(QStringLiteral("\"name\" is not a text"));
      group.name = QString::fromStdString(name->get<std::string>());
    }
    const QString key = group.name;
    return replaceOrAppend<DeviceGroupPayload>(groups, std::move(group),
                                               [&key](const DeviceGroupPayload& known) { return known.name == key; });
  };
  QCoro::Task<PagedOutcome> reading =
      readGroupList(ffi_, clock_, QStringLiteral("/api/device-group/accessible"), false, take);
  const PagedOutcome outcome = co_await std::move(reading);
  if (outcome.lastStatus) lastStatus_ = *outcome.lastStatus;
  if (outcome.ok()) co_return true;
  logger()->info("get accessible device groups: {}", outcome.error.toStdString());
  co_return false;
}

QCoro::Task<bool> GroupModel::getUsers(QList<UserPayload>& users) {
  auto take = [&users](const AccountJson& item) {
    RecordResult<UserPayload> user = UserPayload::fromJson(item);
    if (!user) return vqx::Result<bool, QString>::failure(user.error().reason);
    const QString key = user->name;
    return replaceOrAppend<UserPayload>(users, std::move(user).value(),
                                        [&key](const UserPayload& known) { return known.name == key; });
  };
  QCoro::Task<PagedOutcome> reading = readGroupList(ffi_, clock_, QStringLiteral("/api/users"), true, take);
  const PagedOutcome outcome = co_await std::move(reading);
  if (outcome.lastStatus) lastStatus_ = *outcome.lastStatus;
  if (outcome.ok()) co_return true;
  QString error = outcome.error;
  if (outcome.errorValue && tooOldForUsers(*outcome.errorValue)) {
    error = QStringLiteral("upgrade_marovane_server_quenby_to_{1.1.10}_tip");
  }
  logger()->info("get accessible users: {}", outcome.error.toStdString());
  setFailure(error);
  co_return false;
}

QCoro::Task<bool> GroupModel::getPeers(QList<Peer>& peers) {
  auto take = [&peers](const AccountJson& item) {
    RecordResult<PeerPayload> payload = PeerPayload::fromJson(item);
    if (!payload) return vqx::Result<bool, QString>::failure(payload.error().reason);
    Peer peer = payload->toPeer();
    const QString key = peer.id;
    return replaceOrAppend<Peer>(peers, std::move(peer), [&key](const Peer& known) { return known.id == key; });
  };
  QCoro::Task<PagedOutcome> reading = readGroupList(ffi_, clock_, QStringLiteral("/api/peers"), true, take);
  const PagedOutcome outcome = co_await std::move(reading);
  if (outcome.lastStatus) lastStatus_ = *outcome.lastStatus;
  if (outcome.ok()) co_return true;
  logger()->info("get accessible peers: {}", outcome.error.toStdString());
  setFailure(outcome.error);
  co_return false;
}

void GroupModel::saveCache() {
  try {
    AccountJson groups = AccountJson::array();
    for (const DeviceGroupPayload& group : deviceGroups_) groups.push_back(group.toGroupCacheJson());
    AccountJson users = AccountJson::array();
    for (const UserPayload& user : users_) users.push_back(user.toGroupCacheJson());
    AccountJson peers = AccountJson::array();
    for (const Peer& peer : peers_) peers.push_back(peer.toGroupCacheJson());
    AccountJson cache = AccountJson::object();
    cache["access_token"] = utf8(accessToken());
    cache["device_groups"] = std::move(groups);
    cache["users"] = std::move(users);
    cache["peers"] = std::move(peers);
    const QString text = QString::fromStdString(cache.dump(-1, ' ', false, AccountJson::error_handler_t::replace));
    runLogged(ffi_.ffiBind().mainSaveGroup(text), "main_save_group");
  } catch (const std::exception& error) {
    logger()->error("group save:{}", error.what());
  }
}

QCoro::Task<void> GroupModel::loadCache() {
  if (cacheLoaded_ || groupLoading.value() || initialized_) co_return;
  cacheLoaded_ = true;
  std::weak_ptr<bool> alive = alive_;
  try {
    const QString token = accessToken();
    if (token.isEmpty()) co_return;
    const QString text = co_await ffi_.ffiBind().mainLoadGroup();
    if (alive.expired() || groupLoading.value()) co_return;
    const AccountJson cache = AccountJson::parse(text.toStdString(), nullptr, false);
    if (cache.is_discarded() || !cache.is_object()) co_return;
    const auto cachedToken = cache.find("access_token");
    if (cachedToken == cache.end() || !cachedToken->is_string() ||
        QString::fromStdString(cachedToken->get<std::string>()) != token) {
      co_return;
    }
    deviceGroups_.clear();
    users_.clear();
    peers_.clear();
    if (const auto groups = cache.find("device_groups"); groups != cache.end() && groups->is_array()) {
      for (const AccountJson& item : *groups) {
        const auto name = item.find("name");
        deviceGroups_.append(DeviceGroupPayload{
            name == item.end() || name->is_null() ? QString() : QString::fromStdString(name->get<std::string>())});
      }
    }
    if (const auto users = cache.find("users"); users != cache.end() && users->is_array()) {
      for (const AccountJson& item : *users) {
        RecordResult<UserPayload> user = UserPayload::fromJson(item);
        if (!user) throw std::runtime_error(user.error().reason.toStdString());
        users_.append(std::move(user).value());
      }
    }
    if (const auto peers = cache.find("peers"); peers != cache.end() && peers->is_array()) {
      for (const AccountJson& item : *peers) {
        QString reason;
        std::optional<Peer> peer = Peer::fromJson(item, &reason);
        if (!peer) throw std::runtime_error(reason.toStdString());
        // The cache keeps the account user's name under the key of the group form.
        if (const auto login = item.find("login_name"); login != item.end() && login->is_string()) {
          peer->loginName = QString::fromStdString(login->get<std::string>());
        }
        peers_.append(std::move(*peer));
      }
      callbackPeerUpdate();
    }
    Q_EMIT listsChanged();
  } catch (const std::exception& error) {
    logger()->error("load group cache: {}", error.what());
  }
}

QCoro::Task<void> GroupModel::reset() {
  initialized_ = false;
  groupLoadError.set(QString());
  selectedAccessibleItemName.set(QString());
  deviceGroups_.clear();
  users_.clear();
  peers_.clear();
  Q_EMIT listsChanged();
  co_await awaitOrLog(ffi_.ffiBind().mainClearGroup(), "main_clear_group");
}

}  // namespace marovane::ui
