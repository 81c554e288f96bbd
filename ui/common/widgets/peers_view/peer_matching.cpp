#include "common/widgets/peers_view/peer_matching.h"

#include <algorithm>
#include <vector>

#include "common/widgets/address_book/address_book_tag.h"

namespace marovane::ui {

bool isPeerSortName(const QString& name) { return peerSortTypes().contains(name); }

bool matchPeer(const QString& lowerText, const Peer& peer, PeerTabIndex tab) {
  if (lowerText.isEmpty()) return true;
  for (const QString* field : {&peer.id, &peer.hostname, &peer.username, &peer.alias}) {
    if (field->toLower().contains(lowerText)) return true;
  }
  const bool withNote = tab == PeerTabIndex::ab || tab == PeerTabIndex::group;
  return withNote && peer.note.toLower().contains(lowerText);
}

namespace {

// The key a peer sorts by under one order; "Status" sorts by the online flag alone.
QString sortKey(const Peer& peer, const QString& sortName) {
  if (sortName == u"Remote Host") return peer.hostname.toLower();
  if (sortName == u"Username") return peer.username.toLower();
  return peer.getId();
}

// Sorts the positions of the kept peers; the peers themselves are copied once, at the end.
void sortPeers(const QList<Peer>& peers, std::vector<qsizetype>& kept, const QString& sortName) {
  if (sortName == u"Status") {
    std::stable_partition(kept.begin(), kept.end(), [&](qsizetype i) { return peers[i].online; });
    return;
  }
  // Each key is made once, not once per comparison.
  std::vector<std::pair<QString, qsizetype>> keyed;
  keyed.reserve(kept.size());
  for (qsizetype i : kept) keyed.emplace_back(sortKey(peers[i], sortName), i);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t n = 0; n < keyed.size(); ++n) kept[n] = keyed[n].second;
}

}  // namespace

QList<Peer> matchPeers(const QString& searchText, const QString& sortName, const QList<Peer>& peers,
                       const PeerMatching& matching) {
  std::vector<qsizetype> kept;
  kept.reserve(static_cast<std::size_t>(peers.size()));
  for (qsizetype i = 0; i < peers.size(); ++i) {
    if (!matching.filter || matching.filter(peers[i])) kept.push_back(i);
  }
  if (!matching.keepOrder) sortPeers(peers, kept, isPeerSortName(sortName) ? sortName : peerSortTypes().first());
  const QString text = searchText.trimmed().toLower();
  QList<Peer> found;
  found.reserve(static_cast<qsizetype>(kept.size()));
  for (qsizetype i : kept) {
    if (matchPeer(text, peers[i], matching.tab)) found.append(peers[i]);
  }
  return found;
}

bool hitTag(const QStringList& selectedTags, const QStringList& peerTags, bool intersection) {
  if (selectedTags.isEmpty()) return true;
  // One pass over the selection, without copying it: this runs for every peer of the book.
  bool untagged = false;
  bool anyReal = false;
  bool carriesAll = true;
  bool carriesOne = false;
  for (const QString& tag : selectedTags) {
    if (tag == kUntaggedTag) {
      untagged = true;
      continue;
    }
    anyReal = true;
    const bool carries = peerTags.contains(tag);
    carriesAll = carriesAll && carries;
    carriesOne = carriesOne || carries;
  }
  if (untagged) {
    if (peerTags.isEmpty()) return true;
    if (!anyReal) return false;
  }
  return intersection ? carriesAll : carriesOne;
}

}  // namespace marovane::ui
