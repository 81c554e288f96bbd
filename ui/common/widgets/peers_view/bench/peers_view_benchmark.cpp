// Choosing what a peer view shows from 10,000 peers (the tag filter, the "Remote Host" order and
// the search "ab", BM_MatchPeers) beside a plain lower-case substring test and std::stable_sort
// over the same strings (BM_RawMatch); and painting a 1920 x 1080 screen of big cards of a view of
// 1,000 peers through the card view and its delegate (BM_PeerViewPaint) beside the same cards
// drawn by one plain QPainter loop (BM_RawCardPaint). Goal: each within 1.5 times.
#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include <benchmark/benchmark.h>

#include "common/formatter/id_formatter.h"
#include "common/view_elements/app_assets.h"
#include "common/widgets/peer_card/peer_card_delegate.h"
#include "common/widgets/peers_view/peer_card_view.h"
#include "common/widgets/peers_view/peer_matching.h"
#include "common/widgets/peers_view/shown_peers_model.h"
#include "common/widgets/shared_routines.h"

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

constexpr QSize kScreen{1920, 1080};

QList<Peer> cardPeers(int count) {
  QList<Peer> all = peers(count);
  for (int i = 0; i < all.size(); ++i) {
    all[i].platform = i % 2 == 0 ? QStringLiteral("Linux") : QStringLiteral("Windows");
    all[i].online = i % 5 == 0;
    all[i].tags.clear();
  }
  return all;
}

void BM_PeerViewPaint(benchmark::State& state) {
  ShownPeersModel model;
  model.setPeers(cardPeers(static_cast<int>(state.range(0))));
  PeerCardDelegate delegate(PeerCardContext{});
  PeerCardView view(model, delegate, {});
  view.resize(kScreen);
  view.show();
  QImage image(kScreen, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    view.viewport()->render(&image);
    benchmark::DoNotOptimize(image.bits());
  }
}

// The same cards at the same places, drawn by one loop: the rounded card, its coloured upper part
// with the platform logo and the second line, the dot, the title and the more button.
void BM_RawCardPaint(benchmark::State& state) {
  const QList<Peer> all = cardPeers(static_cast<int>(state.range(0)));
  const QPalette palette = QApplication::palette();
  const int columns = (kScreen.width() + 12) / (220 + 12);
  const int rows = (kScreen.height() + 6 + 145) / (140 + 6);
  const int shown = std::min<int>(int(all.size()), columns * rows);
  std::vector<QString> titles;
  std::vector<QString> seconds;
  std::vector<QColor> colours;
  for (int i = 0; i < shown; ++i) {
    titles.push_back(all[i].alias.isEmpty() ? formatID(all[i].id) : all[i].alias);
    seconds.push_back(all[i].username + QLatin1Char('@') + all[i].hostname);
    colours.push_back(str2color(all[i].id + all[i].platform, 127));
  }
  const QPixmap linux = svgAsset(platformImageAsset(QStringLiteral("Linux")), QSize(60, 60), QColor(Qt::white));
  const QPixmap windows = svgAsset(platformImageAsset(QStringLiteral("Windows")), QSize(60, 60), QColor(Qt::white));
  QImage image(kScreen, QImage::Format_ARGB32_Premultiplied);
  QFont small;
  small.setPixelSize(12);
  QFont title;
  title.setPixelSize(14);
  title.setWeight(QFont::Medium);
  for (auto _ : state) {
    QPainter painter(&image);
    painter.fillRect(image.rect(), palette.color(QPalette::Window));
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < shown; ++i) {
      const QRect card((i % columns) * 232, (i / columns) * 146, 220, 140);
      painter.save();
      QPainterPath clip;
      clip.addRoundedRect(QRectF(card), 14, 14);
      painter.setClipPath(clip);
      painter.fillRect(card, palette.color(QPalette::Base));
      painter.fillRect(QRect(card.left(), card.top(), 220, 104), colours[i]);
      painter.drawPixmap(QRect(card.left() + 80, card.top() + 6, 60, 60), i % 2 == 0 ? linux : windows);
      painter.setFont(small);
      painter.setPen(QColor(255, 255, 255, 178));
      const QRectF second(card.left() + 12, card.top() + 72, 196, 16);
      painter.drawText(second, Qt::AlignCenter, QFontMetricsF(small).elidedText(seconds[i], Qt::ElideRight, second.width()));
      painter.setPen(Qt::NoPen);
      painter.setBrush(all[i].online ? QColor(0x00, 0xA3, 0x4F) : QColor(0xF5, 0x85, 0x3B));
      painter.drawEllipse(QPointF(card.left() + 15, card.top() + 122), 3, 3);
      painter.setFont(title);
      painter.setPen(palette.color(QPalette::Text));
      const QRectF titleBox(card.left() + 26, card.top() + 104, 148, 36);
      painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetricsF(title).elidedText(titles[i], Qt::ElideRight, titleBox.width()));
      painter.setPen(Qt::NoPen);
      painter.setBrush(palette.color(QPalette::Base));
      const QPointF more(card.right() + 1 - 26, card.top() + 122);
      painter.drawEllipse(more, 14, 14);
      painter.setBrush(QColor(0, 0, 0, 128));
      for (int d = -1; d <= 1; ++d) painter.drawEllipse(more + QPointF(0, d * 5.0), 1.8, 1.8);
      painter.restore();
    }
    painter.end();
    benchmark::DoNotOptimize(image.bits());
  }
}

BENCHMARK(BM_PeerViewPaint)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawCardPaint)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The painting runs without a display.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
