#include "models/peer_model/peers.h"

#include <QHash>
#include <QPointer>

#include "log/log.h"
#include "models/platform_model/platform_ffi.h"

namespace marovane::ui {

QString toString(UpdateEvent event) {
  return event == UpdateEvent::online ? QStringLiteral("UpdateEvent.online") : QStringLiteral("UpdateEvent.load");
}

namespace {

auto logger() { return vqx::log::get("App::peers"); }

const QString kOnlineEvent = QStringLiteral("callback_query_onlines");

QList<Peer> sourcePeers(const Peers::InitialPeers& source) {
  if (!source) return {};
  return source().value_or(QList<Peer>());
}

QStringList piecesOf(const GlobalEvent& event, const char* key) {
  return event.value(QLatin1String(key)).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
}

}  // namespace

Peers::Peers(PlatformFFI& ffi, QString handlerName, InitialPeers initialPeers, QString loadEventName, QObject* parent)
    : TypedListModel<Peer>(parent),
      ffi_(ffi),
      handlerName_(std::move(handlerName)),
      loadEventName_(std::move(loadEventName)),
      initialPeers_(std::move(initialPeers)) {
  for (Peer& peer : sourcePeers(initialPeers_)) append(std::move(peer));
  QPointer<Peers> self(this);
  ownsOnlineHandler_ = ffi_.registerEventHandler(kOnlineEvent, handlerName_, [self](GlobalEvent event) -> QCoro::Task<void> {
    if (self) self->updateOnlineState(event);
    co_return;
  });
  ownsLoadHandler_ = ffi_.registerEventHandler(loadEventName_, handlerName_, [self](GlobalEvent event) -> QCoro::Task<void> {
    if (self) self->loadPeers(event);
    co_return;
  });
}

// The router would otherwise keep handlers of a list that is gone.
Peers::~Peers() {
  if (ownsOnlineHandler_) ffi_.unregisterEventHandler(kOnlineEvent, handlerName_);
  if (ownsLoadHandler_) ffi_.unregisterEventHandler(loadEventName_, handlerName_);
}

void Peers::loadPeers(const GlobalEvent& event) {
  QHash<QString, bool> onlineBefore;
  for (const Peer& peer : peers()) onlineBefore.insert(peer.id, peer.online);
  QList<Peer> loaded;
  if (initialPeers_) {
    loaded = sourcePeers(initialPeers_);
  } else {
    QString error;
    loaded = decodePeers(event.value(QLatin1String("peers")).toString(), &error);
    if (!error.isEmpty()) logger()->error("peers(): {}", error.toStdString());
  }
  const QJsonValue ids = event.value(QLatin1String("ids"));
  ids_ = ids.isUndefined() ? QStringList() : ids.toString().split(QLatin1Char(','));
  for (Peer& peer : loaded) peer.online = onlineBefore.value(peer.id, false);
  replaceWith(std::move(loaded));
  lastEvent_ = UpdateEvent::load;
  Q_EMIT changed(lastEvent_);
}

void Peers::updateOnlineState(const GlobalEvent& event) {
  int changes = 0;
  auto mark = [&](const QStringList& ids, bool online) {
    for (const QString& id : ids) {
      for (int row = 0; row < size(); ++row) {
        if (at(row).id != id || at(row).online == online) continue;
        update(row, [online](Peer& peer) { peer.online = online; }, {OnlineRole});
        ++changes;
      }
    }
  };
  mark(piecesOf(event, "onlines"), true);
  mark(piecesOf(event, "offlines"), false);
  if (changes == 0) return;
  lastEvent_ = UpdateEvent::online;
  Q_EMIT changed(lastEvent_);
}

// Rows that stay are reported only when their peer changed; the rest are inserted or removed at
// the end, so views keep what they hold for unchanged rows.
void Peers::replaceWith(QList<Peer> peers) {
  const int common = std::min(size(), int(peers.size()));
  for (int row = 0; row < common; ++row) {
    if (at(row) == peers[row]) continue;
    update(row, [&](Peer& peer) { peer = peers[row]; }, {});
  }
  while (size() > peers.size()) removeAt(size() - 1);
  for (int row = common; row < peers.size(); ++row) append(peers[row]);
}

QVariant Peers::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !isValidRow(index.row())) return {};
  const Peer& peer = at(index.row());
  if (role == Qt::DisplayRole) return peer.getId();
  return peerRoleData(peer, role);
}

QHash<int, QByteArray> Peers::roleNames() const { return peerRoleNames(); }

}  // namespace marovane::ui
