#include "common/widgets/peers_view/shown_peers_model.h"

#include <algorithm>

#include "common/widgets/peer_card/peer_card_texts.h"

namespace marovane::ui {

namespace {

bool sameButOnline(const Peer& a, const Peer& b) {
  if (a.online == b.online) return false;
  Peer copy = b;
  copy.online = a.online;
  return copy == a;
}

}  // namespace

void ShownPeersModel::setPeers(const QList<Peer>& peers) {
  const int common = std::min(size(), int(peers.size()));
  for (int row = 0; row < common; ++row) {
    const Peer& now = at(row);
    if (now == peers[row]) continue;
    const QList<int> roles = sameButOnline(now, peers[row]) ? QList<int>{OnlineRole} : QList<int>{};
    update(row, [&](Peer& peer) { peer = peers[row]; }, roles);
  }
  // The tail goes or comes as one signal, so a shorter search result is one removal.
  removeFrom(int(peers.size()));
  if (size() < peers.size()) appendAll(peers.mid(size()));
}

int ShownPeersModel::rowOf(const QString& id) const {
  for (int row = 0; row < size(); ++row) {
    if (at(row).id == id) return row;
  }
  return -1;
}

QVariant ShownPeersModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !isValidRow(index.row())) return {};
  const Peer& peer = at(index.row());
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return peerCardTitle(peer);
  return peerRoleData(peer, role);
}

QHash<int, QByteArray> ShownPeersModel::roleNames() const { return peerRoleNames(); }

}  // namespace marovane::ui
