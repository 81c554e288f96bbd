// The session state one window hands to another: its text form and the strict reading of it.

#include <gtest/gtest.h>

#include "models/peer_info/cached_peer_data.h"
#include "vqx_common/testing/log_capture.h"

namespace marovane::ui {
namespace {

using Json = nlohmann::ordered_json;

TEST(CachedPeerDataTest, RoundTripInMemberOrder) {
  CachedPeerData data;
  data.peerInfo = Json::parse(R"({"version": "1.4.2", "displays": "[]", "platform_additions": "{}"})");
  data.lastCursorId = Json::parse(R"({"id": "42"})");
  (*data.permissions)[QStringLiteral("keyboard")] = true;
  (*data.permissions)[QStringLiteral("clipboard")] = false;
  data.secure = true;
  data.streamType = QStringLiteral("relay");

  const QString text = data.toString();
  EXPECT_EQ(text.toStdString(),
            R"({"updatePrivacyMode":{},"peerInfo":{"version":"1.4.2","displays":"[]","platform_additions":"{}"},)"
            R"("lastCursorId":{"id":"42"},"permissions":{"clipboard":false,"keyboard":true},)"
            R"("secure":true,"direct":false,"streamType":"relay"})");

  const auto read = CachedPeerData::fromString(text);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->toString(), text);
  EXPECT_NE(read->permissions, data.permissions);
}

TEST(CachedPeerDataTest, TextFollowsTheSharedPermissions) {
  auto live = std::make_shared<SessionPermissions>();
  CachedPeerData data;
  data.permissions = live;
  const CachedPeerData copy = data;
  (*live)[QStringLiteral("restart")] = false;
  EXPECT_NE(copy.toString().indexOf(QStringLiteral(R"("permissions":{"restart":false})")), -1);
  data.permissions = nullptr;
  EXPECT_NE(data.toString().indexOf(QStringLiteral(R"("permissions":{})")), -1);
}

TEST(CachedPeerDataTest, RejectsAnyMemberOfTheWrongKind) {
  const Json valid = Json::parse(
      R"({"updatePrivacyMode": {}, "peerInfo": {}, "lastCursorId": {}, "permissions": {"keyboard": true},
          "secure": false, "direct": true, "streamType": ""})");
  ASSERT_TRUE(CachedPeerData::fromString(QString::fromStdString(valid.dump())));

  struct Case {
    const char* key;
    Json value;  // null: the member is left out
  };
  const Case cases[] = {
      {"secure", "yes"},
      {"secure", nullptr},
      {"direct", 1},
      {"streamType", 3},
      {"streamType", nullptr},
      {"updatePrivacyMode", Json::array()},
      {"peerInfo", "{}"},
      {"lastCursorId", nullptr},
      {"permissions", Json::parse(R"({"keyboard": "true"})")},
      {"permissions", Json::array()},
  };
  for (const Case& c : cases) {
    Json broken = valid;
    if (c.value.is_null()) {
      broken.erase(c.key);
    } else {
      broken[c.key] = c.value;
    }
    SCOPED_TRACE(broken.dump());
    vqx::config::testing::LogCapture logs({"App::peer_info"});
    EXPECT_FALSE(CachedPeerData::fromString(QString::fromStdString(broken.dump())));
    ASSERT_EQ(logs.problems().size(), 1u);
    EXPECT_EQ(logs.problems()[0].rfind("Failed to parse CachedPeerData: ", 0), 0u);
  }
  for (const char* text : {"", "[]", "{\"secure\": true"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(CachedPeerData::fromString(QString::fromUtf8(text)));
  }
}

}  // namespace
}  // namespace marovane::ui
