#include <exception>

#include "consts/option_keys.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/ab_model/ab_model.h"
#include "models/platform_model/platform_ffi.h"

// Two background duties of the model: the cache of the personal and current books that the core
// keeps between starts, and the sync of the current book from the recent sessions.

namespace marovane::ui {

using bridge::awaitOrLog;
using bridge::runLogged;

namespace {

auto logger() { return vqx::log::get("App::ab_model"); }

std::string utf8(const QString& text) { return text.toStdString(); }

}  // namespace

std::optional<QString> AbModel::serializeCache() const {
  try {
    AccountJson entries = AccountJson::array();
    for (const auto& [name, book] : books_) {
      if (!book->isPersonal() && name != currentName.value()) continue;
      const auto* ab = dynamic_cast<const Ab*>(book.get());
      AccountJson peers = AccountJson::array();
      for (const Peer& peer : book->peers()) peers.push_back(peer.toCustomJson(book->isPersonal()));
      AccountJson colors = AccountJson::object();
      for (auto it = book->tagColors().cbegin(); it != book->tagColors().cend(); ++it) colors[utf8(it.key())] = it.value();
      AccountJson tags = AccountJson::array();
      for (const QString& tag : book->tags()) tags.push_back(utf8(tag));
      AccountJson entry = AccountJson::object();
      entry["guid"] = ab != nullptr ? utf8(ab->sharedProfile().guid) : std::string();
      entry["name"] = utf8(name);
      entry["tags"] = std::move(tags);
      entry["peers"] = std::move(peers);
      entry["tag_colors"] = colors.dump();
      entries.push_back(std::move(entry));
    }
    AccountJson cache = AccountJson::object();
    cache["access_token"] = utf8(localOption(keys::kAccessToken.data()));
    cache["ab_entries"] = std::move(entries);
    return QString::fromStdString(cache.dump(-1, ' ', false, AccountJson::error_handler_t::replace));
  } catch (const std::exception& error) {
    logger()->error("ab save:{}", error.what());
    return std::nullopt;
  }
}

void AbModel::saveCache() {
  if (std::optional<QString> text = serializeCache()) runLogged(ffi_.ffiBind().mainSaveAb(*text), "main_save_ab");
}

QCoro::Task<void> AbModel::loadCache() {
  if (cacheLoaded_ || current().loading.value()) co_return;
  cacheLoaded_ = true;
  std::weak_ptr<bool> alive = alive_;
  try {
    const QString token = localOption(keys::kAccessToken.data());
    if (token.isEmpty()) co_return;
    const QString text = co_await ffi_.ffiBind().mainLoadAb();
    if (alive.expired() || current().loading.value()) co_return;
    const AccountJson cache = AccountJson::parse(text.toStdString());
    if (cache.is_null()) co_return;
    const auto cachedToken = cache.find("access_token");
    if (!cache.is_object() || cachedToken == cache.end() || !cachedToken->is_string() ||
        QString::fromStdString(cachedToken->get<std::string>()) != token) {
      co_return;
    }
    deserializeCache(cache);
    legacyMode.set(book(kLegacyAbName) != nullptr);
    trySetCurrentToLast();
  } catch (const std::exception& error) {
    logger()->error("load ab cache: {}", error.what());
  }
}

// The books read here are not initialized: the first pull reads the list again. The core keeps
// its copy, so that a start without network leaves the cache for the next start.
void AbModel::deserializeCache(const AccountJson& cache) {
  forgetBooks();
  listInitialized_ = false;
  const auto entries = cache.find("ab_entries");
  if (entries == cache.end() || !entries->is_array()) return;
  for (const AccountJson& entry : *entries) {
    if (!entry.is_object()) continue;
    const auto name = entry.find("name");
    const auto guid = entry.find("guid");
    std::shared_ptr<BaseAb> book;
    if (name != entry.end() && name->is_string() && name->get<std::string>() == utf8(kLegacyAbName)) {
      book = std::make_shared<LegacyAb>(environment_, legacyHooks());
    } else {
      if (name == entry.end() || name->is_null() || guid == entry.end() || guid->is_null()) continue;
      // Read-only until the next list pull gives the book its rule.
      AbProfile profile;
      profile.guid = QString::fromStdString(guid->get<std::string>());
      profile.name = QString::fromStdString(name->get<std::string>());
      profile.rule = share_rule::kRead;
      book = std::make_shared<Ab>(environment_, profile, profile.name == kPersonalAbName);
    }
    putBook(QString::fromStdString(name->get<std::string>()), book);
    if (const auto tags = entry.find("tags"); tags != entry.end() && tags->is_array()) {
      QStringList names;
      for (const AccountJson& tag : *tags) {
        names.append(QString::fromStdString(tag.is_string() ? tag.get<std::string>() : tag.dump()));
      }
      book->setTags(std::move(names), book->tagColors());
    }
    if (const auto peers = entry.find("peers"); peers != entry.end() && peers->is_array()) {
      QList<Peer> read = book->peers();
      for (const AccountJson& item : *peers) {
        QString reason;
        std::optional<Peer> peer = Peer::fromJson(item, &reason);
        if (!peer) throw std::runtime_error(reason.toStdString());
        read.append(std::move(*peer));
      }
      book->setPeers(std::move(read));
    }
    if (const auto colors = entry.find("tag_colors"); colors != entry.end() && colors->is_string()) {
      const AccountJson decoded = AccountJson::parse(colors->get<std::string>());
      QMap<QString, std::uint32_t> read;
      for (const auto& [tag, color] : decoded.items()) {
        read.insert(QString::fromStdString(tag), color.get<std::uint32_t>());
      }
      book->setTags(book->tags(), std::move(read));
    }
  }
  if (!entries->empty()) callbackPeerUpdate();
}

QCoro::Task<void> AbModel::syncFromRecent() {
  if (syncLock_) co_return;
  syncLock_ = true;
  std::weak_ptr<bool> alive = alive_;
  co_await syncFromRecentWithoutLock();
  if (!alive.expired()) syncLock_ = false;
}

QCoro::Task<void> AbModel::syncFromRecentWithoutLock() {
  std::weak_ptr<bool> alive = alive_;
  try {
    if (!localOptionIsOn(keys::kSyncAbWithRecentSessions.data())) co_return;
    const QList<Peer> recents = co_await getRecentPeers();
    if (alive.expired() || recents.isEmpty()) co_return;
    logger()->debug("sync from recent, len: {}", recents.size());
    std::shared_ptr<BaseAb> held = book(currentName.value());
    if (!held || !held->initialized || !held->canWrite()) co_return;
    co_await held->syncFromRecent(recents);
  } catch (const std::exception& error) {
    logger()->error("_syncFromRecentWithoutLock: {}", error.what());
  }
}

QCoro::Task<QList<Peer>> AbModel::getRecentPeers() {
  bridge::MarovaneImpl& bridge = ffi_.ffiBind();
  try {
    AccountJson filter = AccountJson::array();
    if (syncAllFromRecent_) {
      syncAllFromRecent_ = false;
    } else {
      const QString stored = co_await bridge.mainGetNewStoredPeers();
      if (stored.isEmpty()) co_return {};
      const AccountJson ids = AccountJson::parse(stored.toStdString());
      if (!ids.is_array()) throw std::runtime_error("the new stored peers are no JSON list");
      for (const AccountJson& id : ids) filter.push_back(id.is_string() ? id.get<std::string>() : id.dump());
      if (filter.empty()) co_return {};
    }
    const QString text = co_await bridge.mainLoadRecentPeersForAb(QString::fromStdString(filter.dump()));
    if (text.isEmpty()) co_return {};
    const AccountJson list = AccountJson::parse(text.toStdString());
    if (!list.is_array()) throw std::runtime_error("the recent peers are no JSON list");
    QList<Peer> peers;
    for (const AccountJson& item : list) {
      if (!item.is_object()) continue;
      if (std::optional<Peer> peer = Peer::fromJson(item)) peers.append(std::move(*peer));
    }
    co_return peers;
  } catch (const std::exception& error) {
    logger()->error("getRecentPeers: {}", error.what());
    co_return {};
  }
}

}  // namespace marovane::ui
