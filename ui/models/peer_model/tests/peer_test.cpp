// The peer record's JSON forms: what a peer object from the core reads as, and what the
// address-book requests and caches are given.

#include <gtest/gtest.h>

#include <functional>

#include "models/peer_model/peer.h"

namespace marovane::ui {
namespace {

using Json = Peer::Json;

TEST(PeerTest, ReadingRules) {
  struct Case {
    const char* json;
    bool read;
    std::function<void(const Peer&)> check;
  };
  const Case cases[] = {
      {R"({})", true,
       [](const Peer& p) {
         EXPECT_TRUE(p.id.isEmpty());
         EXPECT_TRUE(p.tags.isEmpty());
         EXPECT_FALSE(p.forceAlwaysRelay);
         EXPECT_FALSE(p.sameServer.has_value());
       }},
      {R"({"id":null,"username":null,"tags":null,"same_server":null})", true, [](const Peer& p) { EXPECT_TRUE(p.id.isEmpty()); }},
      {R"({"forceAlwaysRelay":true})", true, [](const Peer& p) { EXPECT_FALSE(p.forceAlwaysRelay); }},
      {R"({"forceAlwaysRelay":"1"})", true, [](const Peer& p) { EXPECT_FALSE(p.forceAlwaysRelay); }},
      {R"({"forceAlwaysRelay":"true"})", true, [](const Peer& p) { EXPECT_TRUE(p.forceAlwaysRelay); }},
      {R"({"note":5})", true, [](const Peer& p) { EXPECT_EQ(p.note, QString()); }},
      {R"({"note":{"a":1}})", true, [](const Peer& p) { EXPECT_EQ(p.note, QString()); }},
      {R"({"note":"lab","same_server":false,"tags":["a","b"]})", true,
       [](const Peer& p) {
         EXPECT_EQ(p.note, QStringLiteral("lab"));
         EXPECT_EQ(p.sameServer, std::optional<bool>(false));
         EXPECT_EQ(p.tags, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
       }},
      {R"({"username":7})", false, {}},
      {R"({"id":["1"]})", false, {}},
      {R"({"tags":"a"})", false, {}},
      {R"({"same_server":"yes"})", false, {}},
      {R"([1])", false, {}},
  };
  for (const Case& c : cases) {
    QString error;
    const std::optional<Peer> peer = Peer::fromJson(Json::parse(c.json), &error);
    ASSERT_EQ(peer.has_value(), c.read) << c.json;
    if (peer) {
      c.check(*peer);
      EXPECT_FALSE(peer->online);
    } else {
      EXPECT_FALSE(error.isEmpty()) << c.json;
    }
  }
}

TEST(PeerTest, WrittenFormsKeepTheirKeyOrder) {
  Peer peer = Peer::withId(QStringLiteral("123"));
  peer.alias = QStringLiteral("Lab PC");
  peer.hash = QStringLiteral("h");
  peer.online = true;
  EXPECT_EQ(peer.toJson().dump(),
            R"({"id":"123","hash":"h","password":"","username":"","hostname":"","platform":"","alias":"Lab PC",)"
            R"("tags":[],"forceAlwaysRelay":"false","rdpPort":"","rdpUsername":"","loginName":"",)"
            R"("device_group_name":"","note":"","same_server":null})");
  EXPECT_EQ(peer.toCustomJson(false).dump(),
            R"({"id":"123","username":"","hostname":"","platform":"","alias":"Lab PC","tags":[]})");
  EXPECT_EQ(peer.toCustomJson(true).dump(),
            R"({"id":"123","username":"","hostname":"","platform":"","alias":"Lab PC","tags":[],"hash":"h"})");
  EXPECT_EQ(peer.toGroupCacheJson().dump(),
            R"({"id":"123","username":"","hostname":"","platform":"","login_name":"","device_group_name":""})");
  // A peer read back from its JSON is the same peer but for the online flag.
  Peer read = *Peer::fromJson(peer.toJson());
  read.online = true;
  EXPECT_EQ(read, peer);
}

TEST(PeerTest, SearchIdAndCopies) {
  Peer peer = Peer::withId(QStringLiteral("123"));
  EXPECT_EQ(peer.getId(), QStringLiteral("123"));
  peer.alias = QStringLiteral("Lab PC");
  EXPECT_EQ(peer.getId(), QStringLiteral("Lab PC"));
  peer.tags = {QStringLiteral("a")};
  Peer copy = peer;
  copy.tags << QStringLiteral("b");
  EXPECT_EQ(peer.tags, QStringList{QStringLiteral("a")});
}

TEST(PeerTest, DecodingAListFailsWhole) {
  QString error;
  EXPECT_TRUE(decodePeers(QString(), &error).isEmpty());
  EXPECT_TRUE(error.isEmpty());
  EXPECT_EQ(decodePeers(QStringLiteral(R"([{"id":"1"},{"id":"2"}])")).size(), 2);
  for (const char* bad : {R"([{"id":"1"},{"username":3}])", "[", R"({"id":"1"})", R"([1])"}) {
    error.clear();
    EXPECT_TRUE(decodePeers(QString::fromUtf8(bad), &error).isEmpty()) << bad;
    EXPECT_FALSE(error.isEmpty()) << bad;
  }
}

}  // namespace
}  // namespace marovane::ui
