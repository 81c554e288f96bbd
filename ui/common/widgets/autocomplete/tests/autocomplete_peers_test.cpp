// The rules under the remote-ID field's suggestions: one entry per ID from the four sources, the
// online answers, the IDs asked about and the search itself.

#include <gtest/gtest.h>

#include <QJsonValue>

#include "common/widgets/autocomplete/autocomplete_peers.h"

namespace marovane::ui {
namespace {

using namespace Qt::StringLiterals;

Peer peer(const QString& id, bool online = false, const QString& alias = {}) {
  Peer p = Peer::withId(id);
  p.online = online;
  p.alias = alias;
  return p;
}

QStringList ids(const QList<Peer>& peers) {
  QStringList out;
  for (const Peer& p : peers) out << p.id + (p.online ? u"+"_s : QString()) + (p.alias.isEmpty() ? QString() : u"/"_s + p.alias);
  return out;
}

TEST(AutocompletePeersTest, MergeKeepsTheFirstRecordOfAnIdAndAnyOnlineFlag) {
  struct Case {
    const char* what;
    QList<Peer> ab, groups, lan, recent;
    QStringList recentIds;
    QStringList merged;
  };
  const Case cases[] = {
      {"an address-book alias wins, the recent entry's online flag counts",
       {peer(u"1"_s, false, u"Lab"_s)}, {}, {}, {peer(u"1"_s, true)}, {}, {u"1+/Lab"_s}},
      {"the sources' order", {peer(u"4"_s)}, {peer(u"3"_s)}, {peer(u"2"_s)}, {peer(u"1"_s)}, {}, {u"4"_s, u"3"_s, u"2"_s, u"1"_s}},
      {"recent IDs without a record come last, once", {}, {}, {}, {peer(u"1"_s)}, {u"1"_s, u"9"_s, u""_s, u"9"_s},
       {u"1"_s, u"9"_s}},
      {"empty IDs are never listed", {peer(u""_s)}, {}, {peer(u""_s, true)}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ids(mergeAutocompletePeers(c.ab, c.groups, c.lan, c.recent, c.recentIds)), c.merged) << c.what;
  }
}

TEST(AutocompletePeersTest, OnlineAnswers) {
  struct Case {
    const char* what;
    QJsonValue onlines, offlines;
    QStringList after;
    bool changed;
  };
  // Before each case: "1" offline, "2" online, "3" offline.
  const Case cases[] = {
      {"two IDs with an empty piece between them", u"1,,3"_s, u""_s, {u"1+"_s, u"2+"_s, u"3+"_s}, true},
      {"an empty onlines text and an offline ID", u""_s, u"2"_s, {u"1"_s, u"2"_s, u"3"_s}, true},
      {"named in neither", u"9"_s, u"8"_s, {u"1"_s, u"2+"_s, u"3"_s}, false},
      {"named in both ends online", u"1"_s, u"1"_s, {u"1+"_s, u"2+"_s, u"3"_s}, true},
      {"missing or not texts count as none", QJsonValue(), 5, {u"1"_s, u"2+"_s, u"3"_s}, false},
      {"pieces are not trimmed", u" 1"_s, u""_s, {u"1"_s, u"2+"_s, u"3"_s}, false},
  };
  for (const Case& c : cases) {
    QList<Peer> peers{peer(u"1"_s), peer(u"2"_s, true), peer(u"3"_s)};
    EXPECT_EQ(updateAutocompletePeerOnlineStates(peers, splitPeerIds(c.offlines), splitPeerIds(c.onlines)), c.changed)
        << c.what;
    EXPECT_EQ(ids(peers), c.after) << c.what;
  }
}

TEST(AutocompletePeersTest, AtMostTwentyDistinctIdsAreAskedAbout) {
  QList<Peer> peers{peer(u""_s), peer(u"1"_s), peer(u"1"_s)};
  for (int i = 0; i < 30; ++i) peers << peer(QString::number(1200 + i));
  const QStringList asked = autocompleteOnlineQueryIds(peers);
  ASSERT_EQ(asked.size(), 20);
  EXPECT_EQ(asked.first(), u"1"_s);
  EXPECT_EQ(asked.last(), u"1218"_s);
}

TEST(AutocompletePeersTest, SearchMatchesIdsNamesAndAliases) {
  Peer lab = peer(u"1200"_s, false, u"Lab PC"_s);
  Peer named = peer(u"0077"_s);
  named.username = u"Ann"_s;
  named.hostname = u"my pc"_s;
  const QList<Peer> peers{lab, named, peer(u"7"_s), peer(u"12"_s)};
  struct Case {
    const char* typed;
    QStringList found;
  };
  const Case cases[] = {
      {"", {}},
      {"1 2", {u"1200"_s, u"12"_s}},
      {"007", {u"0077"_s}},  // used as typed, never as 7
      {"My PC", {u"0077"_s}},
      {"lab", {u"1200"_s}},
      {"ann", {u"0077"_s}},
  };
  for (const Case& c : cases) {
    QStringList found;
    for (const Peer& p : autocompleteOptions(QString::fromUtf8(c.typed), peers)) found << p.id;
    EXPECT_EQ(found, c.found) << c.typed;
  }
}

}  // namespace
}  // namespace marovane::ui
