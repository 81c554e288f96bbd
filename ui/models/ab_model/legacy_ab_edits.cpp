#include <QMetaObject>
#include <QRegularExpression>
#include <algorithm>
#include <coroutine>
#include <exception>

#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/ab_model/ab_kinds.h"
#include "models/ab_model/account_lists.h"
#include "models/platform_model/platform_ffi.h"
#include "utils/http_service/account_http.h"

// The legacy book's edits: each changes the local lists and then writes the whole document; the
// book is not read again afterwards.

namespace marovane::ui {

using bridge::awaitOrLog;

namespace {

auto logger() { return vqx::log::get("App::ab_model"); }

AccountJson textList(const QStringList& texts) {
  AccountJson list = AccountJson::array();
  for (const QString& text : texts) list.push_back(text.toStdString());
  return list;
}

// Why the server did not take the document; none when it did. An "error" member is a failure
// even when its text is empty.
std::optional<QString> pushAnswerError(const HttpResponse& response) {
  const QString body = decode_http_response(response);
  if (response.statusCode == 200 && (body.isEmpty() || body.toLower() == QLatin1String("null"))) return std::nullopt;
  auto decoded = jsonDecodeRespMap(response);
  if (!decoded) return decoded.error();
  if (std::optional<AccountJson> failure = answerError(*decoded)) return jsonErrorText(*failure);
  if (response.statusCode != 200) return QStringLiteral("HTTP %1").arg(response.statusCode);
  return std::nullopt;
}

QList<Peer>::iterator findPeer(QList<Peer>& peers, const QString& id) {
  return std::find_if(peers.begin(), peers.end(), [&](const Peer& peer) { return peer.id == id; });
}

}  // namespace

// Waits for the turn to write the document; the waiting pushes are served in the order they asked.
class LegacyAb::PushTurn {
 public:
  explicit PushTurn(LegacyAb& book) : book_(book) {}
  bool await_ready() {
    if (book_.pushing_) return false;
    book_.pushing_ = true;
    return true;
  }
  void await_suspend(std::coroutine_handle<> waiting) {
    book_.waitingPushes_.push_back([waiting] { waiting.resume(); });
  }
  void await_resume() {}

 private:
  LegacyAb& book_;
};

LegacyAb::LegacyAb(AbEnvironment& environment, LegacyAbHooks hooks, QObject* parent)
    : BaseAb(environment, parent), hooks_(std::move(hooks)) {}

void LegacyAb::endPushTurn() {
  if (waitingPushes_.empty()) {
    pushing_ = false;
    return;
  }
  // The turn passes on without being freed, so that no newer push overtakes the waiting one. It
  // resumes from the loop, not inside the push that just ended.
  std::function<void()> next = std::move(waitingPushes_.front());
  waitingPushes_.pop_front();
  QMetaObject::invokeMethod(this, std::move(next), Qt::QueuedConnection);
}

AccountJson LegacyAb::serialize() {
  QMap<QString, std::uint32_t> colors = tagColors();
  bool filled = false;
  for (const QString& tag : tags()) {
    if (colors.contains(tag)) continue;
    colors.insert(tag, derivedTagColor(tag, colors));
    filled = true;
  }
  if (filled) setTags(tags(), colors);
  AccountJson written = AccountJson::array();
  for (const Peer& peer : peers()) written.push_back(peer.toCustomJson(true));
  AccountJson colorMap = AccountJson::object();
  for (auto it = colors.cbegin(); it != colors.cend(); ++it) colorMap[it.key().toStdString()] = it.value();
  AccountJson document = AccountJson::object();
  document["tags"] = textList(tags());
  document["peers"] = std::move(written);
  document["tag_colors"] = colorMap.dump();
  return document;
}

QCoro::Task<bool> LegacyAb::pushAb(bool toastIfFail, bool toastIfSucc) {
  logger()->debug("pushAb: toastIfFail:{}, toastIfSucc:{}", toastIfFail, toastIfSucc);
  co_await PushTurn(*this);
  bool taken = false;
  try {
    taken = co_await sendDocument(toastIfFail, toastIfSucc);
  } catch (const std::exception& failure) {
    logger()->error("pushAb: {}", failure.what());
  }
  endPushTurn();
  co_return taken;
}

QCoro::Task<bool> LegacyAb::sendDocument(bool toastIfFail, bool toastIfSucc) {
  if (!hooks_.loggedIn || !hooks_.loggedIn()) co_return false;
  pushError.set(QString());
  Q_EMIT peersChanged();
  std::optional<QString> failure;
  try {
    bridge::MarovaneImpl& bridge = environment_.ffi.ffiBind();
    const QString apiServer = co_await awaitOrLog(bridge.mainGetApiServer(), QString(), "main_get_api_server");
    // The document as it stands now, after the edits of every push that waited before this one.
    AccountJson body = AccountJson::object();
    body["data"] = serialize().dump();
    HttpHeaders headers = getHttpHeaders(bridge);
    headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    QCoro::Task<HttpResponse> request = http::post(HttpEnvironment{bridge, environment_.clock},
                                                   accountUrl(apiServer, QStringLiteral("/api/ab")), headers,
                                                   QString::fromStdString(body.dump()));
    const HttpResponse response = co_await std::move(request);
    failure = pushAnswerError(response);
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what());
  }
  if (!failure) {
    if (toastIfSucc && hooks_.showToast) hooks_.showToast(environment_.translate(QStringLiteral("Successful")));
    co_return true;
  }
  pushError.set(environment_.translate(QStringLiteral("push_ab_failed_tip")) + QStringLiteral(": ") +
                environment_.translate(*failure));
  if (toastIfFail && environment_.showErrorToast) environment_.showErrorToast(pushError.value());
  co_return false;
}

void LegacyAb::merge(const Peer& source, Peer& target) {
  const auto take = [](QString& mine, const QString& theirs) {
    if (!theirs.isEmpty()) mine = theirs;
  };
  take(target.hash, source.hash);
  take(target.username, source.username);
  take(target.hostname, source.hostname);
  take(target.platform, source.platform);
  if (target.alias.isEmpty()) target.alias = source.alias;
}

void LegacyAb::mergePeerFromGroup(Peer& peer) const {
  if (!hooks_.groupPeers) return;
  const QList<Peer> group = hooks_.groupPeers();
  const auto found = std::find_if(group.cbegin(), group.cend(), [&](const Peer& known) { return known.id == peer.id; });
  if (found == group.cend()) return;
  if (peer.username.isEmpty()) peer.username = found->username;
  if (peer.hostname.isEmpty()) peer.hostname = found->hostname;
  if (peer.platform.isEmpty()) peer.platform = found->platform;
}

bool LegacyAb::peerSyncEqual(const Peer& a, const Peer& b) {
  return a.hash == b.hash && a.username == b.username && a.platform == b.platform && a.hostname == b.hostname &&
         a.alias == b.alias;
}

QCoro::Task<std::optional<QString>> LegacyAb::addPeers(std::vector<AccountJson> objects) {
  QList<Peer> list = peers();
  for (AccountJson& object : objects) {
    // The legacy book keeps no shared passwords.
    if (object.is_object()) object.erase("password");
    QString reason;
    std::optional<Peer> added = Peer::fromJson(object, &reason);
    if (!added) co_return reason;
    const auto known = findPeer(list, added->id);
    if (known == list.end()) {
      list.append(std::move(*added));
      continue;
    }
    merge(*added, *known);
    mergePeerFromGroup(*known);
  }
  setPeers(std::move(list));
  const bool pushed = co_await pushAb();
  if (!pushed) co_return QStringLiteral("Failed to push to server");
  co_return std::nullopt;
}

QCoro::Task<void> LegacyAb::syncFromRecent(QList<Peer> recents) {
  try {
    QList<Peer> list = peers();
    bool changed = false;
    for (const Peer& recent : recents) {
      const auto known = findPeer(list, recent.id);
      if (known == list.end()) {
        list.append(recent);
        changed = true;
        continue;
      }
      const Peer before = *known;
      merge(recent, *known);
      changed = changed || !peerSyncEqual(before, *known);
    }
    if (!changed) co_return;
    setPeers(std::move(list));
    co_await pushAb(false, false);
    if (hooks_.refreshTab) hooks_.refreshTab();
  } catch (const std::exception& failure) {
    logger()->error("syncFromRecent err: {}", failure.what());
  }
}

QCoro::Task<bool> LegacyAb::deletePeers(QStringList ids) {
  QList<Peer> list = peers();
  list.removeIf([&](const Peer& peer) { return ids.contains(peer.id); });
  setPeers(std::move(list));
  co_return co_await pushAb();
}

QCoro::Task<bool> LegacyAb::changeTagForPeers(QStringList ids, QStringList tags) {
  QList<Peer> list = peers();
  for (Peer& peer : list) {
    if (ids.contains(peer.id)) peer.tags = tags;
  }
  setPeers(std::move(list));
  co_return co_await pushAb();
}

QCoro::Task<bool> LegacyAb::addTags(QStringList names, QMap<QString, std::uint32_t>) {
  // The colours come from the names, as for every tag of this book without one.
  QStringList all = tags();
  QMap<QString, std::uint32_t> colors = tagColors();
  for (const QString& name : names) {
    if (!all.contains(name)) all.append(name);
    if (!colors.contains(name)) colors.insert(name, derivedTagColor(name, colors));
  }
  setTags(std::move(all), std::move(colors));
  co_return co_await pushAb();
}

QCoro::Task<bool> LegacyAb::renameTag(QString oldName, QString newName) {
  if (tags().contains(newName)) {
    if (environment_.showErrorToast) {
      environment_.showErrorToast(QStringLiteral("Tag ") + newName + QStringLiteral(" already exists"));
    }
    co_return false;
  }
  QStringList all = tags();
  all.replaceInStrings(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(oldName) + u'$'), newName);
  QMap<QString, std::uint32_t> colors = tagColors();
  if (colors.contains(oldName)) colors.insert(newName, colors.take(oldName));
  QList<Peer> list = peers();
  for (Peer& peer : list) {
    for (QString& tag : peer.tags) {
      if (tag == oldName) tag = newName;
    }
  }
  setTags(std::move(all), std::move(colors));
  setPeers(std::move(list));
  co_return co_await pushAb();
}

QCoro::Task<bool> LegacyAb::setTagColor(QString tag, std::uint32_t color) {
  if (tags().contains(tag)) {
    QMap<QString, std::uint32_t> colors = tagColors();
    colors.insert(tag, color);
    setTags(tags(), std::move(colors));
  }
  co_return co_await pushAb();
}

QCoro::Task<bool> LegacyAb::deleteTag(QString tag) {
  QStringList selected = selectedTags();
  selected.removeAll(tag);
  setSelectedTags(std::move(selected));
  QStringList all = tags();
  all.removeAll(tag);
  QMap<QString, std::uint32_t> colors = tagColors();
  colors.remove(tag);
  QList<Peer> list = peers();
  for (Peer& peer : list) peer.tags.removeAll(tag);
  setTags(std::move(all), std::move(colors));
  setPeers(std::move(list));
  co_return co_await pushAb();
}

QCoro::Task<bool> LegacyAb::changeAlias(QString id, QString alias) {
  QList<Peer> list = peers();
  const auto found = findPeer(list, id);
  if (found == list.end()) co_return false;
  found->alias = alias;
  setPeers(std::move(list));
  co_return co_await pushAb();
}

QCoro::Task<bool> LegacyAb::changePersonalHashPassword(QString id, QString hash) {
  QList<Peer> list = peers();
  const auto found = findPeer(list, id);
  if (found == list.end() || found->hash == hash) co_return true;
  found->hash = hash;
  setPeers(std::move(list));
  co_return co_await pushAb(false, false);
}

}  // namespace marovane::ui
