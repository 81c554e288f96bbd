// Choosing what a peer view shows from 10,000 peers (the tag filter, the "Remote Host" order and
// the search "ab", BM_MatchPeers) beside a plain lower-case substring test and std::stable_sort
// over the same strings (BM_RawMatch). Goal: within 1.5 times.
#include <QString>
#include <QStringList>
#include <algorithm>
#include <vector>

#include <benchmark/benchmark.h>

#include "common/widgets/peers_view/peer_matching.h"

namespace {

using namespace marovane::ui;

QList<Peer> peers(int count) {
  QList<Peer> all;
  for (int i = 0; i < count; ++i) {
    Peer peer = Peer::withId(QString::number(100'000'000 + i * 7919));
    peer.hostname = QStringLiteral("Host-%1-%2").arg(i % 97).arg(QChar(u'A' + i % 26));
    peer.username = QStringLiteral("User%1").arg(i % 31);
    if (i % 3 == 0) peer.alias = QStringLiteral("Desk %1").arg(i);
    if (i % 2 == 0) peer.tags = QStringList{QStringLiteral("work")};
    all.append(peer);
  }
  return all;
}

const QStringList kSelected{QStringLiteral("Untagged"), QStringLiteral("work")};

void BM_MatchPeers(benchmark::State& state) {
  const QList<Peer> all = peers(static_cast<int>(state.range(0)));
  PeerMatching matching;
  matching.tab = PeerTabIndex::ab;
  matching.filter = [](const Peer& peer) { return hitTag(kSelected, peer.tags, false); };
  for (auto _ : state) {
    QList<Peer> shown = matchPeers(QStringLiteral("ab"), QStringLiteral("Remote Host"), all, matching);
    benchmark::DoNotOptimize(shown);
  }
}

void BM_RawMatch(benchmark::State& state) {
  const QList<Peer> all = peers(static_cast<int>(state.range(0)));
  const QString text = QStringLiteral("ab");
  for (auto _ : state) {
    std::vector<std::pair<QString, qsizetype>> keyed;
    keyed.reserve(static_cast<std::size_t>(all.size()));
    for (qsizetype i = 0; i < all.size(); ++i) keyed.emplace_back(all[i].hostname.toLower(), i);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<qsizetype> found;
    for (const auto& [key, index] : keyed) {
      const Peer& peer = all[index];
      if (peer.id.toLower().contains(text) || key.contains(text) || peer.username.toLower().contains(text) ||
          peer.alias.toLower().contains(text)) {
        found.push_back(index);
      }
    }
    benchmark::DoNotOptimize(found);
  }
}

BENCHMARK(BM_MatchPeers)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawMatch)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
