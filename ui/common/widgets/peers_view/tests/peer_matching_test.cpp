// Which peers a view shows and in which order: the sorts, the search, the recent list's own
// order and the address-book tag filter.

#include <gtest/gtest.h>

#include "common/widgets/peers_view/peer_matching.h"

namespace marovane::ui {
namespace {

using namespace Qt::StringLiterals;

Peer peer(const QString& id, const QString& alias = {}, const QString& host = {}, const QString& user = {},
          bool online = false, const QString& note = {}) {
  Peer made = Peer::withId(id);
  made.alias = alias;
  made.hostname = host;
  made.username = user;
  made.online = online;
  made.note = note;
  return made;
}

QStringList ids(const QList<Peer>& peers) {
  QStringList all;
  for (const Peer& p : peers) all.append(p.id);
  return all;
}

const QList<Peer> kPeers{
    peer(u"300"_s, {}, u"beta"_s, u"Zed"_s, false),
    peer(u"100"_s, u"zeta"_s, u"Alpha"_s, u"amy"_s, true),
    peer(u"200"_s, u"Work PC"_s, u"gamma"_s, u"bob"_s, true, u"In the lab"_s),
    peer(u"400"_s, {}, u"alpha"_s, u"carl"_s, false),
};

TEST(PeerMatching, SortsAndTheRecentOrder) {
  struct Case {
    const char* sort;
    bool keepOrder;
    QStringList expected;
  };
  const Case cases[] = {
      // Alias, else ID, in code-unit order: capitals before small letters, digits first.
      {"Remote ID", false, {u"300"_s, u"400"_s, u"200"_s, u"100"_s}},
      {"Remote Host", false, {u"100"_s, u"400"_s, u"300"_s, u"200"_s}},  // lower-cased; equal ones keep their order
      {"Username", false, {u"100"_s, u"200"_s, u"400"_s, u"300"_s}},
      {"Status", false, {u"100"_s, u"200"_s, u"300"_s, u"400"_s}},
      {"no such order", false, {u"300"_s, u"400"_s, u"200"_s, u"100"_s}},
      {"Username", true, {u"300"_s, u"100"_s, u"200"_s, u"400"_s}},
  };
  for (const Case& c : cases) {
    PeerMatching matching;
    matching.tab = PeerTabIndex::fav;
    matching.keepOrder = c.keepOrder;
    EXPECT_EQ(ids(matchPeers({}, QString::fromLatin1(c.sort), kPeers, matching)), c.expected) << c.sort;
  }
  EXPECT_FALSE(isPeerSortName(u"remote id"_s));
  EXPECT_TRUE(isPeerSortName(u"Status"_s));
}

TEST(PeerMatching, SearchText) {
  struct Case {
    const char* text;
    PeerTabIndex tab;
    QStringList expected;
  };
  const Case cases[] = {
      {"   ", PeerTabIndex::fav, {u"300"_s, u"400"_s, u"200"_s, u"100"_s}},
      {" WOR ", PeerTabIndex::fav, {u"200"_s}},  // trimmed, lower-cased, found in the alias
      {"alp", PeerTabIndex::fav, {u"400"_s, u"100"_s}},
      {"zed", PeerTabIndex::fav, {u"300"_s}},
      {"00", PeerTabIndex::fav, {u"300"_s, u"400"_s, u"200"_s, u"100"_s}},
      {"lab", PeerTabIndex::fav, {}},  // only the note holds it
      {"lab", PeerTabIndex::ab, {u"200"_s}},
      {"lab", PeerTabIndex::group, {u"200"_s}},
  };
  for (const Case& c : cases) {
    PeerMatching matching;
    matching.tab = c.tab;
    EXPECT_EQ(ids(matchPeers(QString::fromLatin1(c.text), u"Remote ID"_s, kPeers, matching)), c.expected) << c.text;
  }
}

TEST(PeerMatching, TheViewFilterGoesFirst) {
  PeerMatching matching;
  matching.tab = PeerTabIndex::ab;
  matching.filter = [](const Peer& p) { return p.online; };
  EXPECT_EQ(ids(matchPeers(u"a"_s, u"Username"_s, kPeers, matching)), (QStringList{u"100"_s, u"200"_s}));
}

TEST(PeerMatching, TagFilter) {
  const QString untagged = u"Untagged"_s;
  struct Case {
    const char* name;
    QStringList selected;
    QStringList tags;
    bool intersection;
    bool passes;
  };
  const Case cases[] = {
      {"nothing selected", {}, {u"work"_s}, false, true},
      {"Untagged and work: an untagged peer", {untagged, u"work"_s}, {}, false, true},
      {"Untagged and work: a work peer", {untagged, u"work"_s}, {u"work"_s}, false, true},
      {"Untagged and work: a home peer", {untagged, u"work"_s}, {u"home"_s}, false, false},
      {"Untagged alone: a tagged peer", {untagged}, {u"work"_s}, false, false},
      {"Untagged alone with intersection: an untagged peer", {untagged}, {}, true, true},
      {"work: an untagged peer", {u"work"_s}, {}, false, false},
      {"any of work and home", {u"work"_s, u"home"_s}, {u"home"_s}, false, true},
      {"all of work and home", {u"work"_s, u"home"_s}, {u"home"_s}, true, false},
      {"all of work and home, both carried", {u"work"_s, u"home"_s}, {u"home"_s, u"x"_s, u"work"_s}, true, true},
  };
  for (const Case& c : cases) EXPECT_EQ(hitTag(c.selected, c.tags, c.intersection), c.passes) << c.name;
}

}  // namespace
}  // namespace marovane::ui
