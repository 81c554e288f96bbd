#include <algorithm>
#include <exception>

#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/ab_model/ab_kinds.h"
#include "models/ab_model/account_lists.h"
#include "models/platform_model/platform_ffi.h"
#include "utils/http_service/account_http.h"

// The edits of a per-book API book: each is one request per item to a path ending in the book's
// guid; the book is not changed here, the model reads it again afterwards.

namespace marovane::ui {

using bridge::awaitOrLog;

namespace {

auto logger() { return vqx::log::get("App::ab_model"); }

HttpHeaders jsonBodyHeaders(bridge::MarovaneImpl& bridge) {
  HttpHeaders headers = getHttpHeaders(bridge);
  headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
  return headers;
}

AccountJson textList(const QStringList& texts) {
  AccountJson list = AccountJson::array();
  for (const QString& text : texts) list.push_back(text.toStdString());
  return list;
}

}  // namespace

QCoro::Task<bool> Ab::sendEdit(HttpMethod method, QString prefix, AccountJson body, const char* logLine) {
  bridge::MarovaneImpl& bridge = environment_.ffi.ffiBind();
  try {
    const QString apiServer = co_await awaitOrLog(bridge.mainGetApiServer(), QString(), "main_get_api_server");
    const QUrl url = accountUrl(apiServer, prefix + profile_.guid);
    const HttpHeaders headers = jsonBodyHeaders(bridge);
    const QString text = QString::fromStdString(body.dump());
    const HttpEnvironment http{bridge, environment_.clock};
    QCoro::Task<HttpResponse> request = method == HttpMethod::post ? http::post(http, url, headers, text)
                                        : method == HttpMethod::put ? http::put(http, url, text, headers)
                                                                    : http::del(http, url, text, headers);
    const HttpResponse response = co_await std::move(request);
    const QString error = jsonDecodeActionResp(response);
    if (error.isEmpty()) co_return true;
    if (environment_.showErrorToast) environment_.showErrorToast(error);
  } catch (const std::exception& failure) {
    logger()->error("{}{}", logLine, failure.what());
  }
  co_return false;
}

QCoro::Task<std::optional<QString>> Ab::addPeers(std::vector<AccountJson> peers) {
  bridge::MarovaneImpl& bridge = environment_.ffi.ffiBind();
  try {
    const QString apiServer = co_await awaitOrLog(bridge.mainGetApiServer(), QString(), "main_get_api_server");
    const QUrl url = accountUrl(apiServer, QStringLiteral("/api/ab/peer/add/") + profile_.guid);
    for (AccountJson& peer : peers) {
      const auto id = peer.find("id");
      const QString peerId = id != peer.end() && id->is_string() ? QString::fromStdString(id->get<std::string>()) : QString();
      bool known = false;
      for (const Peer& existing : this->peers()) known = known || existing.id == peerId;
      if (known) continue;
      // The local list does not grow while adding: the model reads the book again afterwards.
      const int limit = environment_.maxPeerOneAb ? environment_.maxPeerOneAb() : 0;
      if (limit > 0 && this->peers().size() >= limit) co_return environment_.translate(QStringLiteral("exceed_max_devices"));
      // The personal book keeps the hash, a shared one the password.
      peer.erase(personal_ ? "password" : "hash");
      QCoro::Task<HttpResponse> request = http::post(HttpEnvironment{bridge, environment_.clock}, url,
                                                     jsonBodyHeaders(bridge), QString::fromStdString(peer.dump()));
      const HttpResponse response = co_await std::move(request);
      const QString error = jsonDecodeActionResp(response);
      if (!error.isEmpty()) co_return error;
    }
  } catch (const std::exception& failure) {
    co_return QString::fromUtf8(failure.what());
  }
  co_return std::nullopt;
}

QCoro::Task<void> Ab::syncFromRecent(QList<Peer> recents) {
  try {
    bool changed = false;
    bool hashChanged = false;
    QList<Peer> synced = peers();
    for (Peer& peer : synced) {
      const auto recent = std::find_if(recents.cbegin(), recents.cend(), [&](const Peer& r) { return r.id == peer.id; });
      if (recent == recents.cend()) continue;
      QCoro::Task<void> one = trySyncOnePeer(peer, *recent, changed, hashChanged);
      co_await std::move(one);
    }
    // Only what was synced changes; a pull that ended meanwhile keeps its own list.
    QList<Peer> now = peers();
    for (Peer& peer : now) {
      for (const Peer& updated : synced) {
        if (updated.id != peer.id) continue;
        peer.username = updated.username;
        peer.hostname = updated.hostname;
        peer.platform = updated.platform;
        peer.hash = updated.hash;
      }
    }
    setPeers(std::move(now));
    if (changed && environment_.currentName && environment_.currentName() == profile_.name) Q_EMIT peersChanged();
    if (hashChanged && environment_.saveCache) environment_.saveCache();
  } catch (const std::exception& failure) {
    logger()->error("syncFromRecent err: {}", failure.what());
  }
}

QCoro::Task<void> Ab::trySyncOnePeer(Peer& peer, const Peer& recent, bool& changed, bool& hashChanged) {
  AccountJson change = AccountJson::object();
  auto sync = [&](QString& mine, const QString& theirs, const char* key) {
    if (theirs.isEmpty() || theirs == mine) return;
    mine = theirs;
    change[key] = theirs.toStdString();
  };
  if (peer.sameServer != true) {
    sync(peer.username, recent.username, "username");
    sync(peer.hostname, recent.hostname, "hostname");
    sync(peer.platform, recent.platform, "platform");
  }
  bool hashSynced = false;
  if (personal_ && !recent.hash.isEmpty() && recent.hash != peer.hash) {
    sync(peer.hash, recent.hash, "hash");
    hashSynced = true;
  }
  if (change.empty()) co_return;
  hashChanged = hashChanged || hashSynced;
  change["id"] = peer.id.toStdString();
  bridge::MarovaneImpl& bridge = environment_.ffi.ffiBind();
  const QString apiServer = co_await awaitOrLog(bridge.mainGetApiServer(), QString(), "main_get_api_server");
  QCoro::Task<HttpResponse> request =
      http::put(HttpEnvironment{bridge, environment_.clock},
                accountUrl(apiServer, QStringLiteral("/api/ab/peer/update/") + profile_.guid),
                QString::fromStdString(change.dump()), jsonBodyHeaders(bridge));
  const HttpResponse response = co_await std::move(request);
  const QString error = jsonDecodeActionResp(response);
  if (error.isEmpty()) {
    changed = true;
  } else {
    logger()->error("syncOnePeer errMsg: {}", error.toStdString());
  }
}

QCoro::Task<bool> Ab::deletePeers(QStringList ids) {
  QCoro::Task<bool> edit = sendEdit(HttpMethod::delete_, QStringLiteral("/api/ab/peer/"), textList(ids), "deletePeers err: ");
  co_return co_await std::move(edit);
}

QCoro::Task<bool> Ab::changeTagForPeers(QStringList ids, QStringList tags) {
  for (const QString& id : ids) {
    AccountJson body = {{"id", id.toStdString()}, {"tags", textList(tags)}};
    QCoro::Task<bool> edit =
        sendEdit(HttpMethod::put, QStringLiteral("/api/ab/peer/update/"), std::move(body), "changeTagForPeers err: ");
    if (!co_await std::move(edit)) co_return false;
  }
  co_return true;
}

QCoro::Task<bool> Ab::addTags(QStringList tags, QMap<QString, std::uint32_t> colors) {
  for (const QString& tag : tags) {
    const std::uint32_t color = colors.contains(tag) ? colors.value(tag) : derivedTagColor(tag, tagColors());
    AccountJson body = {{"name", tag.toStdString()}, {"color", color}};
    QCoro::Task<bool> edit = sendEdit(HttpMethod::post, QStringLiteral("/api/ab/tag/add/"), std::move(body), "addTags err: ");
    if (!co_await std::move(edit)) co_return false;
  }
  co_return true;
}

QCoro::Task<bool> Ab::renameTag(QString oldName, QString newName) {
  if (tags().contains(newName)) {
    if (environment_.showErrorToast) {
      environment_.showErrorToast(QStringLiteral("Tag ") + newName + QStringLiteral(" already exists"));
    }
    co_return false;
  }
  AccountJson body = {{"old", oldName.toStdString()}, {"new", newName.toStdString()}};
  QCoro::Task<bool> edit = sendEdit(HttpMethod::put, QStringLiteral("/api/ab/tag/rename/"), std::move(body), "renameTag err: ");
  co_return co_await std::move(edit);
}

QCoro::Task<bool> Ab::setTagColor(QString tag, std::uint32_t color) {
  AccountJson body = {{"name", tag.toStdString()}, {"color", color}};
  QCoro::Task<bool> edit = sendEdit(HttpMethod::put, QStringLiteral("/api/ab/tag/update/"), std::move(body), "setTagColor err: ");
  co_return co_await std::move(edit);
}

QCoro::Task<bool> Ab::deleteTag(QString tag) {
  QCoro::Task<bool> edit = sendEdit(HttpMethod::delete_, QStringLiteral("/api/ab/tag/"), textList({tag}), "deleteTag err: ");
  co_return co_await std::move(edit);
}

QCoro::Task<bool> Ab::changeAlias(QString id, QString alias) {
  AccountJson body = {{"id", id.toStdString()}, {"alias", alias.toStdString()}};
  QCoro::Task<bool> edit = sendEdit(HttpMethod::put, QStringLiteral("/api/ab/peer/update/"), std::move(body), "changeAlias err: ");
  co_return co_await std::move(edit);
}

QCoro::Task<bool> Ab::changeNote(QString id, QString note) {
  AccountJson body = {{"id", id.toStdString()}, {"note", note.toStdString()}};
  QCoro::Task<bool> edit = sendEdit(HttpMethod::put, QStringLiteral("/api/ab/peer/update/"), std::move(body), "changeNote err: ");
  co_return co_await std::move(edit);
}

QCoro::Task<bool> Ab::changePersonalHashPassword(QString id, QString hash) {
  if (!personal_) co_return false;
  bool known = false;
  for (const Peer& peer : peers()) known = known || peer.id == id;
  if (!known) co_return true;
  AccountJson body = {{"id", id.toStdString()}, {"hash", hash.toStdString()}};
  QCoro::Task<bool> edit = sendEdit(HttpMethod::put, QStringLiteral("/api/ab/peer/update/"), std::move(body),
                              "changePersonalHashPassword err: ");
  co_return co_await std::move(edit);
}

QCoro::Task<bool> Ab::changeSharedPassword(QString id, QString password) {
  if (personal_) co_return false;
  AccountJson body = {{"id", id.toStdString()}, {"password", password.toStdString()}};
  QCoro::Task<bool> edit = sendEdit(HttpMethod::put, QStringLiteral("/api/ab/peer/update/"), std::move(body),
                              "changeSharedPassword err: ");
  co_return co_await std::move(edit);
}

}  // namespace marovane::ui
