#include <algorithm>

#include "consts/option_keys.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/ab_model/ab_model.h"
#include "models/platform_model/platform_ffi.h"

// The operations the address-book tab, its dialogs and the peer cards call on the model: the
// edits of the current book's tags, aliases and notes, a shared password in a named book, adding
// one peer, the queries about a peer, and the small switches of the tab.

namespace marovane::ui {

using bridge::awaitOrLog;

namespace {

const QString kUntagged = QStringLiteral("Untagged");

const Peer* peerIn(const BaseAb& book, const QString& id) {
  const auto& peers = book.peers();
  const auto found = std::find_if(peers.begin(), peers.end(), [&](const Peer& peer) { return peer.id == id; });
  return found != peers.end() ? &*found : nullptr;
}

}  // namespace

QCoro::Task<bool> AbModel::addTags(QStringList tags) {
  tags.removeAll(kUntagged);
  std::shared_ptr<BaseAb> held = currentBook();
  const bool done = co_await held->addTags(std::move(tags), {});
  co_await afterCurrentEdit();
  co_return done;
}

QCoro::Task<bool> AbModel::changeAlias(QString id, QString alias) {
  std::shared_ptr<BaseAb> held = currentBook();
  std::weak_ptr<bool> alive = alive_;
  const bool done = co_await held->changeAlias(std::move(id), std::move(alias));
  co_await pullNonLegacyAfterChange();
  if (alive.expired()) co_return done;
  Q_EMIT held->peersChanged();
  saveCache();
  co_return done;
}

QCoro::Task<bool> AbModel::changeNote(QString id, QString note) {
  std::shared_ptr<BaseAb> held = currentBook();
  std::weak_ptr<bool> alive = alive_;
  const bool done = co_await held->changeNote(std::move(id), std::move(note));
  co_await pullNonLegacyAfterChange();
  if (!alive.expired()) Q_EMIT held->peersChanged();
  co_return done;
}

QCoro::Task<bool> AbModel::changeSharedPassword(QString bookName, QString id, QString password) {
  std::shared_ptr<BaseAb> held = book(bookName);
  if (!held) co_return false;
  const bool done = co_await held->changeSharedPassword(std::move(id), std::move(password));
  co_await held->pullAb(true);
  co_return done;
}

QCoro::Task<std::optional<QString>> AbModel::addIdToCurrent(QString id, QString alias, QString password,
                                                            QStringList tags, QString note) {
  if (idContainByCurrent(id)) co_return id + QStringLiteral(" already exists in address book ") + currentName.value();
  AccountJson peer = AccountJson::object();
  peer["id"] = id.toStdString();
  peer["alias"] = alias.toStdString();
  AccountJson tagList = AccountJson::array();
  for (const QString& tag : tags) tagList.push_back(tag.toStdString());
  peer["tags"] = std::move(tagList);
  if (!password.isEmpty()) peer["password"] = password.toStdString();
  if (!note.isEmpty()) peer["note"] = note.toStdString();
  std::weak_ptr<bool> alive = alive_;
  std::vector<AccountJson> peers;
  peers.push_back(std::move(peer));
  std::optional<QString> result = co_await addPeersTo(std::move(peers), currentName.value());
  if (!alive.expired()) syncAllFromRecent_ = true;
  co_return result;
}

bool AbModel::idContainByCurrent(const QString& id) const { return peerIn(current(), id) != nullptr; }

QStringList AbModel::idExistIn(const QString& id) const {
  QStringList names;
  for (const auto& [name, held] : books_) {
    if (peerIn(*held, id) != nullptr) names.append(name);
  }
  return names;
}

QString AbModel::getPeerNote(const QString& id) const {
  const Peer* peer = peerIn(current(), id);
  return peer != nullptr ? peer->note : QString();
}

QStringList AbModel::getPeerTags(const QString& id) const {
  const Peer* peer = peerIn(current(), id);
  return peer != nullptr ? peer->tags : QStringList();
}

std::optional<Peer> AbModel::find(const QString& id) const {
  const Peer* peer = peerIn(current(), id);
  return peer != nullptr ? std::optional<Peer>(*peer) : std::nullopt;
}

bool AbModel::isCurrentAbFull(bool warn) const {
  const BaseAb& held = current();
  // Only the books of the per-book API have a peer limit.
  const bool full = dynamic_cast<const Ab*>(&held) != nullptr && held.isFull();
  if (full && warn && view_.showToast) {
    view_.showToast(environment_.translate(QStringLiteral("exceed_max_devices")), AbModelView::Tone::error);
  }
  return full;
}

void AbModel::unsetSelectedTags() { current().setSelectedTags({}); }

void AbModel::clearPullErrors() {
  listPullError.set(QString());
  current().pullError.set(QString());
}

QCoro::Task<void> AbModel::setShouldAsync(bool on) {
  bridge::MarovaneImpl& bridge = ffi_.ffiBind();
  const bool custom = bridge::valueOrLog(bridge.isCustomClient(), false);
  const QString value = on ? QStringLiteral("Y") : (custom ? QStringLiteral("N") : QString());
  std::weak_ptr<bool> alive = alive_;
  co_await awaitOrLog(bridge.mainSetLocalOption(optionKey(keys::kSyncAbWithRecentSessions), value),
                      "main_set_local_option");
  if (alive.expired()) co_return;
  syncAllFromRecent_ = true;
  timerCounter_ = 0;
}

}  // namespace marovane::ui
