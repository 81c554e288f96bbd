#include <QRegularExpression>

#include "consts/option_keys.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/ab_model/ab_model.h"
#include "models/platform_model/platform_ffi.h"

// The model's edits of its books: each goes to the book, which carries it to the server; then
// the book is read again where the server keeps it, and the cache is saved.

namespace marovane::ui {

using bridge::awaitOrLog;
using bridge::runLogged;
using namespace std::chrono_literals;

namespace {

constexpr auto kReaddCheckDelay = 2s;

}  // namespace

QCoro::Task<void> AbModel::afterCurrentEdit() {
  std::weak_ptr<bool> alive = alive_;
  co_await pullNonLegacyAfterChange();
  if (!alive.expired()) saveCache();
}

QCoro::Task<bool> AbModel::deleteTag(QString tag) {
  std::shared_ptr<BaseAb> held = currentBook();
  const bool done = co_await held->deleteTag(tag);
  co_await afterCurrentEdit();
  co_return done;
}

QCoro::Task<bool> AbModel::setTagColor(QString tag, std::uint32_t color) {
  std::shared_ptr<BaseAb> held = currentBook();
  const bool done = co_await held->setTagColor(tag, color);
  co_await afterCurrentEdit();
  co_return done;
}

QCoro::Task<bool> AbModel::renameTag(QString oldName, QString newName) {
  std::shared_ptr<BaseAb> held = currentBook();
  const bool done = co_await held->renameTag(oldName, newName);
  QStringList selected = held->selectedTags();
  selected.replaceInStrings(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(oldName) + u'$'),
                            newName);
  held->setSelectedTags(std::move(selected));
  co_await afterCurrentEdit();
  co_return done;
}

QCoro::Task<bool> AbModel::changeTagForPeers(QStringList ids, QStringList tags) {
  std::shared_ptr<BaseAb> held = currentBook();
  const bool done = co_await held->changeTagForPeers(ids, tags);
  co_await pullNonLegacyAfterChange();
  Q_EMIT held->peersChanged();
  saveCache();
  co_return done;
}

QCoro::Task<bool> AbModel::deletePeers(QStringList ids) {
  std::shared_ptr<BaseAb> held = currentBook();
  std::weak_ptr<bool> alive = alive_;
  const bool done = co_await held->deletePeers(ids);
  co_await pullNonLegacyAfterChange();
  if (alive.expired()) co_return done;
  Q_EMIT held->peersChanged();
  refreshTab();
  saveCache();
  scheduleReaddCheck(ids);
  callbackPeerUpdate();
  co_return done;
}

void AbModel::scheduleReaddCheck(QStringList ids) {
  if (!legacyMode.value() || !current().isPersonal()) return;
  std::weak_ptr<bool> alive = alive_;
  clock_.later(kReaddCheckDelay, [this, alive, ids = std::move(ids)] {
    if (!alive.expired()) runLogged(readdCheck(ids), "readdCheck");
  });
}

// A peer that is still among the recent sessions comes back with the next sync; the user is told.
QCoro::Task<void> AbModel::readdCheck(QStringList ids) {
  if (!localOptionIsOn(keys::kSyncAbWithRecentSessions.data())) co_return;
  std::weak_ptr<bool> alive = alive_;
  for (const QString& id : ids) {
    const bool exists = co_await awaitOrLog(ffi_.ffiBind().mainPeerExists(id), false, "main_peer_exists");
    if (alive.expired()) co_return;
    if (!exists) continue;
    if (view_.showToast) {
      view_.showToast(environment_.translate(QStringLiteral("synced_peer_readded_tip")), AbModelView::Tone::info);
    }
    syncAllFromRecent_ = true;
    co_return;
  }
}

QCoro::Task<std::optional<QString>> AbModel::addPeersTo(std::vector<AccountJson> peers, QString bookName) {
  std::shared_ptr<BaseAb> held = book(bookName);
  if (!held) co_return QStringLiteral("no such addressbook: ") + bookName;
  for (AccountJson& peer : peers) held->removeNonExistentTags(peer);
  std::weak_ptr<bool> alive = alive_;
  const std::optional<QString> result = co_await held->addPeers(std::move(peers));
  co_await pullNonLegacyAfterChange(bookName);
  if (alive.expired()) co_return result;
  if (bookName == currentName.value()) refreshTab();
  syncAllFromRecent_ = true;
  saveCache();
  co_return result;
}

QCoro::Task<bool> AbModel::changePersonalHashPassword(QString id, QString hash) {
  bool done = false;
  std::weak_ptr<bool> alive = alive_;
  if (std::shared_ptr<BaseAb> personal = book(kPersonalAbName)) {
    done = co_await personal->changePersonalHashPassword(id, hash);
    co_await pullNonLegacyAfterChange(kPersonalAbName);
  } else if (std::shared_ptr<BaseAb> legacy = book(kLegacyAbName)) {
    done = co_await legacy->changePersonalHashPassword(id, hash);
  }
  if (!alive.expired()) saveCache();
  co_return done;
}

}  // namespace marovane::ui
