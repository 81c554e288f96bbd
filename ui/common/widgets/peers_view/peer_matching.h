#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "models/peer_model/peer.h"
#include "models/peer_tab_model/peer_tab_model.h"

namespace marovane::ui {

// A peer view lays out at most this many cards.
inline constexpr qsizetype kMaxPeersShown = 1000;

// One of the names of `peerSortTypes`.
bool isPeerSortName(const QString& name);

// Whether a peer matches an already lower-cased search text: in its ID, host name, user name or
// alias, and in the address-book and group tabs also in its note. An empty text matches.
bool matchPeer(const QString& lowerText, const Peer& peer, PeerTabIndex tab);

struct PeerMatching {
  PeerTabIndex tab = PeerTabIndex::recent;
  // The view's own filter (the address-book tags); none keeps every peer.
  std::function<bool(const Peer&)> filter;
  // The recent list keeps the order the core sent it in.
  bool keepOrder = false;
};

// The peers a view shows: filtered, sorted by `sortName` (a name that is none of the four sorts
// as "Remote ID"; equal peers keep their order) and matched against the trimmed search text.
// Not yet cut to `kMaxPeersShown`.
QList<Peer> matchPeers(const QString& searchText, const QString& sortName, const QList<Peer>& peers,
                       const PeerMatching& matching);

// The address-book tag filter: whether a peer carrying `peerTags` passes the selected tags
// ("Untagged" stands for the peers without tags), needing every selected real tag when
// `intersection` is on, else one of them.
bool hitTag(const QStringList& selectedTags, const QStringList& peerTags, bool intersection);

}  // namespace marovane::ui
