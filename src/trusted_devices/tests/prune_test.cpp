#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "trusted_devices/grants.h"

namespace marovane::trusted_devices {
namespace {

constexpr std::int64_t kNow = 1'700'000'000'000;
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// A record told apart by its verifier's first byte and the id text.
Record record(std::int64_t time, std::optional<std::int64_t> expires_at, bool legacy = false, int tag = 0) {
  Record r;
  r.verifier[0] = static_cast<std::uint8_t>(tag);
  r.verifier[1] = static_cast<std::uint8_t>(tag >> 8);
  r.info = {time, expires_at, std::to_string(tag), "n", "p"};
  r.legacy = legacy;
  return r;
}

std::vector<std::string> ids(const Grants& grants) {
  std::vector<std::string> out;
  for (const Record& r : grants.records) out.push_back(r.info.id);
  return out;
}

TEST(Prune, DropsInvalidRecordsAtTheBoundaries) {
  Grants grants;
  grants.records = {
      record(kNow + 1, 0, false, 1),      // not yet valid
      record(kNow, 0, false, 2),          // valid from now
      record(kNow - 10, kNow, false, 3),  // expires now
      record(kNow - 10, kNow + 1, false, 4),
      record(kNow - 10, std::nullopt, false, 5),
      record(0, 0, true, 6),
  };
  EXPECT_TRUE(grants.prune(kNow));
  EXPECT_EQ(ids(grants), (std::vector<std::string>{"6", "4", "2"}));

  Grants empty;
  EXPECT_FALSE(empty.prune(kNow));
  EXPECT_FALSE(empty.apply_expiration_days(7, kNow));
  EXPECT_TRUE(empty.records.empty());
}

TEST(Prune, SortsOldestFirstWithoutCountingItAsAChange) {
  Grants grants;
  for (int i = 0; i < 5; ++i) grants.records.push_back(record(kNow - i, 0, false, i));
  grants.records.push_back(record(kNow - 2, 0, true, 9));  // ties keep their order
  EXPECT_FALSE(grants.prune(kNow));
  EXPECT_EQ(ids(grants), (std::vector<std::string>{"4", "3", "2", "9", "1", "0"}));
}

TEST(Prune, KeepsAtMost128OrdinaryRecordsDroppingTheOldest) {
  // 129 ordinary records; the two oldest share a time and the first of them goes.
  Grants grants;
  grants.records.push_back(record(kNow - 1000, 0, false, 1000));
  for (int i = 0; i < 127; ++i) grants.records.push_back(record(kNow - i, 0, false, i));
  grants.records.insert(grants.records.begin(), record(kNow - 1000, 0, false, 2000));
  ASSERT_EQ(grants.records.size(), 129U);
  EXPECT_TRUE(grants.prune(kNow));
  ASSERT_EQ(grants.records.size(), 128U);
  EXPECT_EQ(grants.records.front().info.id, "1000");

  // 130 ordinary records interleaved with legacy ones: the two oldest ordinary ones go, every
  // legacy record stays where it stood.
  Grants mixed;
  for (int i = 0; i < 130; ++i) {
    mixed.records.push_back(record(kNow - 1000 + 2 * i, 0, false, i));
    mixed.records.push_back(record(kNow - 1000 + 2 * i + 1, 0, true, 1000 + i));
  }
  EXPECT_TRUE(mixed.prune(kNow));
  ASSERT_EQ(mixed.records.size(), 258U);
  EXPECT_EQ(mixed.records[0].info.id, "1000");
  EXPECT_EQ(mixed.records[1].info.id, "1001");
  EXPECT_EQ(mixed.records[2].info.id, "2");
  EXPECT_EQ(std::count_if(mixed.records.begin(), mixed.records.end(), [](const Record& r) { return r.legacy; }), 130);

  // Legacy records never count against the limit.
  Grants legacy;
  for (int i = 0; i < 200; ++i) legacy.records.push_back(record(kNow - 500 + i, 0, true, i));
  for (int i = 0; i < 10; ++i) legacy.records.push_back(record(kNow - 1000 + i, 0, false, 1000 + i));
  EXPECT_FALSE(legacy.prune(kNow));
  EXPECT_EQ(legacy.records.size(), 210U);
}

TEST(ApplyExpirationDays, BoundsEveryExpiryByThePeriod) {
  struct Case {
    std::uint32_t days;
    std::int64_t now;
    std::optional<std::int64_t> expires_at;
    std::optional<std::int64_t> expected;
    bool changed;
  };
  const std::vector<Case> cases = {
      {90, kNow, 0, kNow + 7'776'000'000, true},
      {7, kNow, kNow + 30 * kMillisPerDay, kNow + 604'800'000, true},
      {30, kNow, kNow + kMillisPerDay, kNow + kMillisPerDay, false},
      {0, kNow, kNow + kMillisPerDay, 0, true},
      {0, kNow, 0, 0, false},
      {1, kMax - 1000, 0, kMax, true},
      {1, kMax - 1000, kMax - 1, kMax - 1, false},
      // A cap of 0 (now = -days) counts as no period at all.
      {1, -kMillisPerDay, 5, 0, true},
  };
  for (const Case& c : cases) {
    Grants grants;
    grants.records = {record(c.now < 0 ? c.now : 0, c.expires_at)};
    EXPECT_EQ(grants.apply_expiration_days(c.days, c.now), c.changed) << c.days << " " << c.now;
    ASSERT_EQ(grants.records.size(), 1U);
    EXPECT_EQ(grants.records[0].info.expires_at, c.expected) << c.days << " " << c.now;
  }
}

TEST(ApplyExpirationDays, PrunesFirstAndLeavesScopeAndGeneration) {
  Grants grants;
  grants.scope = Bytes32{1};
  grants.generation = Bytes32{2};
  grants.records = {record(kNow - 5, kNow + 5, false, 1), record(kNow - 5, kNow, false, 2)};
  const Grants before = grants;
  EXPECT_TRUE(grants.apply_expiration_days(30, kNow));
  EXPECT_EQ(ids(grants), (std::vector<std::string>{"1"}));
  EXPECT_EQ(grants.records[0].info.expires_at, kNow + 5);
  EXPECT_EQ(grants.scope, before.scope);
  EXPECT_EQ(grants.generation, before.generation);
}

}  // namespace
}  // namespace marovane::trusted_devices
