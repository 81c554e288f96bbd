#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "trusted_devices/digest.h"
#include "trusted_devices/grants.h"

namespace marovane::trusted_devices {
namespace {

using ::testing::StartsWith;

Bytes32 filled(std::uint8_t value) {
  Bytes32 bytes{};
  bytes.fill(value);
  return bytes;
}

Bytes32 counting(int start, int step) {
  Bytes32 bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>(start + step * static_cast<int>(i));
  return bytes;
}

Bytes32 from_hex(std::string_view hex) {
  Bytes32 bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(2 * i, 2)), nullptr, 16));
  return bytes;
}

Grants sample_set() {
  Grants grants;
  grants.scope = counting(0, 1);
  grants.generation = counting(255, -1);
  Record legacy;
  legacy.verifier = filled(7);
  legacy.info = {-5, std::nullopt, "123 456", "q\"b\\s/\b\t\n\f\r\x01\x1f\x7f", "Mac OS é€"};
  legacy.legacy = true;
  Record ordinary;
  ordinary.verifier = counting(0, 8);
  ordinary.info = {1700000000000, 0, "", "n", "p"};
  ordinary.origin = filled(1);
  grants.records = {legacy, ordinary};
  return grants;
}

// Compact, keys in order, null for an absent expiry and scope, no "origin" key when there is
// none, control characters as short escapes or lower-case \u00xx, '/' and non-ASCII as they are.
constexpr const char* kSampleJson =
    R"({"scope":[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31],)"
    R"("generation":[255,254,253,252,251,250,249,248,247,246,245,244,243,242,241,240,239,238,237,236,235,234,233,232,231,230,229,228,227,226,225,224],)"
    R"("records":[{"verifier":[7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7],)"
    R"("info":{"time":-5,"expires_at":null,"id":"123 456","name":"q\"b\\s/\b\t\n\f\r\u0001\u001f)"
    "\x7f"
    R"(","platform":"Mac OS é€"},"legacy":true},)"
    R"({"verifier":[0,8,16,24,32,40,48,56,64,72,80,88,96,104,112,120,128,136,144,152,160,168,176,184,192,200,208,216,224,232,240,248],)"
    R"("info":{"time":1700000000000,"expires_at":0,"id":"","name":"n","platform":"p"},"legacy":false,)"
    R"("origin":[1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]}]})";

constexpr const char* kEmptySetJson =
    R"({"scope":null,"generation":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],"records":[]})";

TEST(GrantsJson, WritesTheExactCompactTextAndReadsItBack) {
  EXPECT_EQ(sample_set().to_json(), kSampleJson);
  EXPECT_EQ(Grants{}.to_json(), kEmptySetJson);

  auto read = Grants::from_json(kSampleJson);
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(*read, sample_set());
  EXPECT_EQ(read->to_json(), kSampleJson);
}

// Keys in any order, unknown keys at every level dropped, defaults for the optional keys and
// null accepted where a value may be absent.
TEST(GrantsJson, ReadsLeniently) {
  const std::string ones = R"([1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1])";
  const std::string text =
      R"( {"records":[{"x":{"deep":[1,{"y":null}]},"info":{"platform":"p","name":"n","id":"i","time":3,"extra":1},)"
      R"("verifier":)" +
      ones + R"(,"origin":null}],"unknown":true,"generation":)" + ones + "} \n";
  auto read = Grants::from_json(text);
  ASSERT_TRUE(read) << read.error();
  EXPECT_FALSE(read->scope);
  ASSERT_EQ(read->records.size(), 1U);
  const Record& record = read->records[0];
  EXPECT_FALSE(record.legacy);
  EXPECT_FALSE(record.origin);
  EXPECT_FALSE(record.info.expires_at);
  EXPECT_EQ(record.info.time, 3);
  EXPECT_EQ(read->to_json().find("extra"), std::string::npos);
  EXPECT_EQ(read->to_json().find("unknown"), std::string::npos);
}

TEST(GrantsJson, RefusesMalformedSets) {
  const std::string z32 = "[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]";
  const std::string z31 = "[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]";
  const std::string z33 = "[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]";
  const std::string big = "[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,256]";
  const std::string negative = "[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,-1]";
  const std::string info = R"({"time":1,"id":"i","name":"n","platform":"p"})";
  auto with_record = [&](const std::string& record) {
    return R"({"generation":)" + z32 + R"(,"records":[)" + record + "]}";
  };
  auto with_verifier = [&](const std::string& verifier) {
    return with_record(R"({"verifier":)" + verifier + R"(,"info":)" + info + "}");
  };
  struct Case {
    std::string text;
    std::string error_start;  // empty: any reading error
  };
  const std::vector<Case> cases = {
      {R"({"records":[]})", "missing field `generation`"},
      {R"({"generation":)" + z32 + "}", "missing field `records`"},
      {with_record(R"({"info":)" + info + "}"), "missing field `verifier`"},
      {with_record(R"({"verifier":)" + z32 + "}"), "missing field `info`"},
      {with_record(R"({"verifier":)" + z32 + R"(,"info":)" + info + R"(,"info":)" + info + "}"),
       "duplicate field `info`"},
      {R"({"scope":null,"scope":null,"generation":)" + z32 + R"(,"records":[]})", "duplicate field `scope`"},
      {with_record(R"({"verifier":)" + z32 + R"(,"info":{"id":"i","name":"n","platform":"p"}})"),
       "missing field `time`"},
      {with_record(R"({"verifier":)" + z32 + R"(,"info":{"time":1,"name":"n","platform":"p"}})"), "missing field `id`"},
      {with_verifier(z31), ""},
      {with_verifier(z33), ""},
      {with_verifier(big), ""},
      {with_verifier(negative), ""},
      {with_record(R"({"verifier":)" + z32 + R"(,"info":)" + info + R"(,"legacy":null})"), ""},
      {R"({"generation":null,"records":[]})", ""},
      {with_record(R"({"verifier":)" + z32 + R"(,"info":{"time":1.0,"id":"i","name":"n","platform":"p"}})"), ""},
      {with_record(R"({"verifier":)" + z32 + R"(,"info":{"time":1e3,"id":"i","name":"n","platform":"p"}})"), ""},
      {with_record(R"({"verifier":)" + z32 +
                   R"(,"info":{"time":9223372036854775808,"id":"i","name":"n","platform":"p"}})"),
       ""},
      {with_record(R"({"verifier":)" + z32 +
                   R"(,"info":{"time":1,"expires_at":"0","id":"i","name":"n","platform":"p"}})"),
       ""},
      {R"({"generation":)" + z32 + R"(,"records":[]} x)", ""},
      {R"({"generation":)" + z32 + R"(,"records":[]}{})", ""},
      {"[]", ""},
      {"{\"generation\":" + z32 + ",\"records\":[],\"k\":\"\xff\"}", ""},
  };
  for (const Case& c : cases) {
    auto read = Grants::from_json(c.text);
    ASSERT_FALSE(read) << c.text;
    if (!c.error_start.empty()) {
      EXPECT_THAT(read.error(), StartsWith(c.error_start)) << c.text;
    }
  }
  // The extremes of the signed 64-bit range are times like any other.
  auto extremes = Grants::from_json(with_record(
      R"({"verifier":)" + z32 +
      R"(,"info":{"time":-9223372036854775808,"expires_at":9223372036854775807,"id":"i","name":"n","platform":"p"}})"));
  ASSERT_TRUE(extremes) << extremes.error();
  EXPECT_EQ(extremes->records[0].info.time, std::numeric_limits<std::int64_t>::min());
}

TEST(LegacyDevices, ReadTheOlderListStrictly) {
  auto read = legacy_devices_from_json(
      R"([{"hwid":"h","time":1,"id":"i","name":"n","platform":"p","expires_at":null,"other":0},)"
      R"({"platform":"p2","name":"n2","id":"i2","time":2,"expires_at":5,"hwid":""}])");
  ASSERT_TRUE(read) << read.error();
  ASSERT_EQ(read->size(), 2U);
  EXPECT_EQ((*read)[0], (LegacyDevice{"h", {1, std::nullopt, "i", "n", "p"}}));
  EXPECT_EQ((*read)[1], (LegacyDevice{"", {2, 5, "i2", "n2", "p2"}}));

  EXPECT_THAT(legacy_devices_from_json(R"([{"time":1,"id":"i","name":"n","platform":"p"}])").error(),
              StartsWith("missing field `hwid`"));
  EXPECT_THAT(
      legacy_devices_from_json(R"([{"hwid":"h","hwid":"h","time":1,"id":"i","name":"n","platform":"p"}])").error(),
      StartsWith("duplicate field `hwid`"));
  EXPECT_FALSE(legacy_devices_from_json(R"({"hwid":"h"})"));
}

TEST(LegacyVerifier, IsTheDigestOfTheCompactArray) {
  const LegacyDevice device{"ab", {0, std::nullopt, "1", "n", "p"}};
  // SHA-256 of [[97,98],"1","n","p"].
  EXPECT_EQ(legacy_verifier(device), from_hex("4bce8a0a21394a69a08c4cfc91740445af5378d92b4ec9582957e800560b2b08"));
  EXPECT_EQ(legacy_verifier(device), sha256(R"([[97,98],"1","n","p"])"));
  // The texts are escaped as the grant JSON escapes them.
  EXPECT_EQ(legacy_verifier(LegacyDevice{"\x01", {0, std::nullopt, "a\"b", "\n", "é"}}),
            sha256("[[1],\"a\\\"b\",\"\\n\",\"é\"]"));
  EXPECT_EQ(legacy_verifier(LegacyDevice{"", {5, 0, "1", "n", "p"}}), std::nullopt);
}

TEST(RecordRules, RecordIdAndValidity) {
  Record record;
  record.verifier = filled(7);
  EXPECT_EQ(record.record_id(), from_hex("4bb06f8e4e3a7715d201d573d0aa423762e55dabd61a2c02278fa56cc6d294e0"));
  record.origin = filled(1);
  Record other = record;
  other.verifier = filled(9);
  EXPECT_EQ(record.record_id(), sha256(filled(1)));
  EXPECT_EQ(record.record_id(), other.record_id());

  struct Case {
    std::int64_t time;
    std::optional<std::int64_t> expires_at;
    std::int64_t now;
    bool valid;
  };
  const std::vector<Case> cases = {
      {100, 200, 100, true}, {100, 200, 99, false},
      {100, 200, 199, true}, {100, 200, 200, false},
      {100, 0, 100, true},   {100, 0, std::numeric_limits<std::int64_t>::max(), true},
      {100, 0, 99, false},   {100, std::nullopt, 150, false},
      {-10, -5, -6, true},
  };
  for (const Case& c : cases) {
    record.info.time = c.time;
    record.info.expires_at = c.expires_at;
    EXPECT_EQ(record.is_valid_at(c.now), c.valid) << c.time << " " << c.expires_at.value_or(-1) << " " << c.now;
  }
}

}  // namespace
}  // namespace marovane::trusted_devices
