// A painted card: what its parts say when the pointer rests on them, its tag dots in the book's
// colours from the right end, and the more button or the selection box.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <memory>

#include "common/widgets/peer_card/peer_card_delegate.h"
#include "testing/application_environment.h"

namespace marovane::ui {
namespace {

using namespace Qt::StringLiterals;

// Fonts and pixmaps need a GUI application.
[[maybe_unused]] auto* const environment = testing::addApplicationEnvironment<QGuiApplication>("peer_card_tests");

Peer taggedPeer(int tags) {
  Peer peer = Peer::withId(u"123456789"_s);
  peer.hostname = u"lab"_s;
  peer.username = u"ana"_s;
  for (int i = 0; i < tags; ++i) peer.tags << u"t%1"_s.arg(i);
  return peer;
}

PeerCardContext context() {
  PeerCardContext card;
  card.translate = [](const QString& text) -> QString { return u"~"_s + text; };
  card.tagColor = [](const QString& tag) { return tag == u"t29" ? QColor(229, 57, 53) : QColor(Qt::blue); };
  return card;
}

TEST(PeerCardDelegateTest, TooltipsNameTheDotTheTextsAndEveryTag) {
  PeerCardDelegate delegate(context());
  const QRect card(0, 0, 220, 140);
  Peer peer = taggedPeer(30);
  EXPECT_EQ(delegate.tooltipAt(card, QPoint(15, 122), peer), u"~Offline"_s);
  peer.online = true;
  EXPECT_EQ(delegate.tooltipAt(card, QPoint(15, 122), peer), u"~Online"_s);
  EXPECT_EQ(delegate.tooltipAt(card, QPoint(110, 80), peer), u"ana@lab"_s);
  const QString tags = delegate.tooltipAt(card, QPoint(110, 40), peer);
  EXPECT_TRUE(tags.startsWith(u"~Tags: t0, t1"_s));
  EXPECT_TRUE(tags.endsWith(u"t29"_s));
  EXPECT_EQ(delegate.partAt(card, QPoint(194, 122), peer), PeerCardDelegate::Part::more);
  // A tile has its dot on its first row.
  delegate.setLayout(PeerUiType::tile);
  EXPECT_EQ(delegate.partAt(QRect(0, 0, 220, 42), QPoint(55, 14), peer), PeerCardDelegate::Part::onlineDot);
}

TEST(PeerCardDelegateTest, PaintsTheFirstTwentyFiveTagsDotsRightmostLast) {
  PeerCardDelegate delegate(context());
  QImage image(220, 140, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  // 30 tags: the dots are those of t0..t24, so t29's colour is nowhere.
  delegate.paintCard(painter, image.rect(), taggedPeer(30), QPalette(), false, PeerCardDelegate::Part::none);
  painter.end();
  // Right of the centre of the rightmost dot, clear of the cut of its neighbour.
  const QPoint rightmost(220 - 12 - 5 + 2, 4 + 4);
  EXPECT_EQ(image.pixelColor(rightmost), QColor(Qt::blue));

  Peer few = taggedPeer(0);
  few.tags = {u"t29"_s};
  // The same peer with other tags: its view forgets its face when the model reports the change.
  delegate.forgetFace(few.id);
  image.fill(Qt::white);
  QPainter again(&image);
  delegate.paintCard(again, image.rect(), few, QPalette(), false, PeerCardDelegate::Part::none);
  again.end();
  EXPECT_EQ(image.pixelColor(rightmost), QColor(229, 57, 53));
}

}  // namespace
}  // namespace marovane::ui
