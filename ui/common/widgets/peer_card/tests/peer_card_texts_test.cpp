// What a peer card writes: its title, second line, note and tooltip.

#include <gtest/gtest.h>

#include "common/widgets/peer_card/peer_card_texts.h"

namespace marovane::ui {
namespace {

using namespace Qt::StringLiterals;

TEST(PeerCardTexts, TitleAndSecondLine) {
  struct Case {
    const char* name;
    QString alias;
    QString user;
    QString host;
    bool hide;
    QString title;
    QString second;
  };
  const Case cases[] = {
      {"both parts", {}, u"ana"_s, u"lab"_s, false, u"123 456 789"_s, u"ana@lab"_s},
      {"no host: no @", u"Lab PC"_s, u"ana"_s, {}, false, u"Lab PC"_s, u"ana"_s},
      {"no user: no @", {}, {}, u"lab"_s, false, u"123 456 789"_s, u"lab"_s},
      {"user names hidden", {}, u"ana"_s, u"lab"_s, true, u"123 456 789"_s, u"lab"_s},
      {"user names hidden, no host", {}, u"ana"_s, {}, true, u"123 456 789"_s, QString()},
  };
  for (const Case& c : cases) {
    Peer peer = Peer::withId(u"123456789"_s);
    peer.alias = c.alias;
    peer.username = c.user;
    peer.hostname = c.host;
    EXPECT_EQ(peerCardTitle(peer), c.title) << c.name;
    EXPECT_EQ(peerCardSecondLine(peer, c.hide), c.second) << c.name;
  }
}

TEST(PeerCardTexts, NoteTooltipAndTagDots) {
  Peer peer = Peer::withId(u"1"_s);
  peer.note = u"rack 4"_s;
  EXPECT_TRUE(showPeerNote(peer, PeerTabIndex::ab));
  EXPECT_TRUE(showPeerNote(peer, PeerTabIndex::group));
  EXPECT_FALSE(showPeerNote(peer, PeerTabIndex::fav));
  peer.note.clear();
  EXPECT_FALSE(showPeerNote(peer, PeerTabIndex::ab));

  const auto translate = [](const QString& text) -> QString { return u"T:"_s + text; };
  EXPECT_EQ(peerCardTooltip(peer, translate), QString());
  for (int i = 0; i < 30; ++i) peer.tags.append(QString::number(i));
  EXPECT_TRUE(peerCardTooltip(peer, translate).startsWith(u"T:Tags: 0, 1, 2"_s));
  EXPECT_EQ(frontTags(peer).size(), kMaxTagDots);
  EXPECT_EQ(frontTags(peer).last(), u"24"_s);
}

}  // namespace
}  // namespace marovane::ui
