#include "common/server_config/server_config.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace marovane::ui {
namespace {

const ServerConfig kRecord{QStringLiteral("id.example.com:21116"), QStringLiteral("relay.example.com"),
                           QStringLiteral("https://api.example.com"),
                           QStringLiteral("OeVuKk5nlHiXp+APNn0Y3pC1Iwpwn44JGqrQCsWqmBw=")};
const QString kRecordText = QStringLiteral(
    "9JSP3JUbxd1cDFlcxdkS0Qjb3B3dJFzQwNTWw4mTQF0KwhVaIxmb1s2S1ZVZPJiOikXZrJCLi02bj5SZsBXbhhXZukGch9yL6MHc0RHaiojIpBXYiw"
    "iIt92Yu"
    "UGbw1WY4VmL5FGblJnI6ISehxWZyJCLiYTMxEjM602bj5SZsBXbhhXZuQWaiojI0N3boJye");

TEST(ServerConfigTest, EncodesToThePinnedTextAndBack) {
  EXPECT_EQ(kRecord.encode(), kRecordText);
  EXPECT_EQ(ServerConfig::decode(kRecordText), kRecord);
}

TEST(ServerConfigTest, PaddingLeadsTheTextOfAShortRecord) {
  ServerConfig record{QStringLiteral("a"), {}, {}, {}};
  const QString text = record.encode();
  EXPECT_EQ(text, QStringLiteral("=0nIiojI5V2aiwiIiojIpBXYiwiIiojI5FGblJnIsISYiojI0N3boJye"));
  EXPECT_EQ(ServerConfig::decode(text), record);
  // Without its padding, and in the standard alphabet, the text still reads.
  EXPECT_EQ(ServerConfig::decode(text.mid(1)), record);
}

TEST(ServerConfigTest, TheConstructorTrimsAndEncodingUsesTrimmedValues) {
  ServerConfig typed = ServerConfig::trimmed(
      QStringLiteral("  id.example.com:21116\n"), QStringLiteral(" relay.example.com"),
      QStringLiteral("https://api.example.com "), QStringLiteral("\tOeVuKk5nlHiXp+APNn0Y3pC1Iwpwn44JGqrQCsWqmBw="));
  EXPECT_EQ(typed, kRecord);
  ServerConfig untrimmed{QStringLiteral(" a "), {}, {}, {}};
  EXPECT_EQ(untrimmed.encode(), (ServerConfig{QStringLiteral("a"), {}, {}, {}}.encode()));
}

TEST(ServerConfigTest, NonAsciiValuesSurviveTheRoundTrip) {
  ServerConfig record{QStringLiteral("сервер.example"), QStringLiteral("中继"), {}, {}};
  EXPECT_EQ(ServerConfig::decode(record.encode()), record);
}

TEST(ServerConfigTest, APlainJsonObjectIsReadDirectly) {
  EXPECT_EQ(ServerConfig::decode(QStringLiteral(R"({"host":"h","key":null,"extra":1})")),
            (ServerConfig{QStringLiteral("h"), {}, {}, {}}));
}

TEST(ServerConfigTest, TextsThatAreNoConfigurationFail) {
  const char* texts[] = {
      "not a configuration",
      "[1]",  // JSON, but no object, and no Base64 of one
      R"({"host":1})",
      "=0nIiojI5V2a",  // Base64 of a cut JSON text
  };
  for (const char* text : texts) {
    EXPECT_THROW(ServerConfig::decode(QString::fromUtf8(text)), std::exception) << text;
  }
}

TEST(ServerConfigTest, FromOptionsTakesTheCoreOptionsAsTheyAre) {
  auto options = nlohmann::json::parse(R"({"custom-rendezvous-server":" id ","api-server":"https://a","other":"x"})");
  EXPECT_EQ(ServerConfig::fromOptions(options),
            (ServerConfig{QStringLiteral(" id "), {}, QStringLiteral("https://a"), {}}));
}

}  // namespace
}  // namespace marovane::ui
