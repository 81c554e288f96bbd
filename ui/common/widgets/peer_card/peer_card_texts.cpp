#include "common/widgets/peer_card/peer_card_texts.h"

#include "common/formatter/id_formatter.h"

namespace marovane::ui {

QString peerCardTitle(const Peer& peer) { return peer.alias.isEmpty() ? formatID(peer.id) : peer.alias; }

QString peerCardSecondLine(const Peer& peer, bool hideUsername) {
  if (hideUsername) return peer.hostname;
  if (!peer.username.isEmpty() && !peer.hostname.isEmpty()) return peer.username + QLatin1Char('@') + peer.hostname;
  return peer.username + peer.hostname;
}

bool showPeerNote(const Peer& peer, PeerTabIndex tab) {
  return (tab == PeerTabIndex::ab || tab == PeerTabIndex::group) && !peer.note.isEmpty();
}

QString peerCardTooltip(const Peer& peer, const std::function<QString(const QString&)>& translate) {
  if (peer.tags.isEmpty()) return {};
  return translate(QStringLiteral("Tags")) + QStringLiteral(": ") + peer.tags.join(QStringLiteral(", "));
}

QStringList frontTags(const Peer& peer) { return peer.tags.mid(0, kMaxTagDots); }

QColor onlineDotColor(bool online) { return online ? QColor(0x00, 0xA3, 0x4F) : QColor(0xF5, 0x85, 0x3B); }

}  // namespace marovane::ui
