#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/base64.h"
#include "config/config.h"
#include "config/config_record.h"
#include "config/key_pair.h"
#include "config/paths.h"
#include "config/trusted_device_grants.h"
#include "password_security/machine_crypt.h"
#include "trusted_devices/storage/grant_store.h"
#include "trusted_devices/tests/store_fakes.h"
#include "vqx_common/testing/config_test_home.h"
#include "vqx_common/testing/log_capture.h"

namespace marovane::trusted_devices {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using vqx::config::Config2;

constexpr std::int64_t kNow = 1'700'000'000'000;

std::string seal(std::string_view plain) {
  const auto sealed = vqx::password_security::machine_crypt(
      std::span(reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size()), true,
      vqx::config::device_key_fallback());
  return "00" + vqx::encode_base64(*sealed);
}

std::string open(std::string_view stored) {
  const auto bytes = vqx::decode_base64(stored.substr(2));
  const auto plain = vqx::password_security::machine_crypt(*bytes, false, vqx::config::device_key_fallback());
  return {reinterpret_cast<const char*>(plain->data()), plain->size()};
}

class GrantStoreTest : public vqx::config::testing::ConfigTestHome {
 protected:
  void SetUp() override {
    ConfigTestHome::SetUp();
    vqx::config::set_monotonic_clock(&monotonic_);
    set_wall_clock(&wall_);
    set_random_source(&random_);
    revocation_warning_throttle().reset();
  }
  void TearDown() override {
    revocation_warning_throttle().reset();
    set_random_source(nullptr);
    set_wall_clock(nullptr);
    vqx::config::set_monotonic_clock(nullptr);
    ConfigTestHome::TearDown();
  }

  static std::filesystem::path config2_path() { return vqx::config::config_file_path(vqx::config::kConfig2Suffix); }

  // Puts both grant fields into the Config2 file as a user's sync would.
  static void store_fields(const std::optional<std::string>& grants, const std::string& legacy) {
    Config2 fields;
    if (grants) fields.trusted_devices_v2 = vqx::config::TomlValue(*grants);
    fields.trusted_devices = legacy;
    ASSERT_EQ(vqx::config::store_trusted_device_grants(fields), std::nullopt);
  }

  static Config2 file() {
    auto read = vqx::config::read_config_table(config2_path());
    EXPECT_TRUE(read);
    return read ? *read : Config2{};
  }

  static Bytes32 current_scope() {
    auto settings = read_trusted_device_auth_settings();
    EXPECT_TRUE(settings) << settings.error();
    return settings ? settings->scope : Bytes32{};
  }

  testing::FakeMonotonicClock monotonic_;
  testing::FakeWallClock wall_{kNow};
  testing::FakeRandom random_;
};

Grants one_grant() {
  Grants grants;
  grants.scope = Bytes32{9, 9};
  grants.generation = Bytes32{4, 2};
  Record record;
  record.verifier = Bytes32{1};
  record.info = {kNow - 10, kNow + 10, "123456789", "desk", "Linux"};
  grants.records = {record};
  return grants;
}

TEST_F(GrantStoreTest, NothingStoredLoadsTheEmptySetAndWritesNothing) {
  auto loaded = Grants::load();
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(*loaded, Grants{});
  EXPECT_FALSE(std::filesystem::exists(config2_path()));
}

TEST_F(GrantStoreTest, SavedSetIsSealedIntoConfig2AndLoadsBackEqual) {
  store_fields(std::nullopt, "");
  const Grants grants = one_grant();
  ASSERT_EQ(grants.save(), std::nullopt);

  const Config2 stored = file();
  ASSERT_TRUE(stored.trusted_devices_v2);
  const std::string text = *stored.trusted_devices_v2->get_if<std::string>();
  ASSERT_THAT(text, StartsWith("00"));
  ASSERT_TRUE(vqx::decode_base64(text.substr(2)));
  EXPECT_EQ(open(text), grants.to_json());
  EXPECT_EQ(text.find("123456789"), std::string::npos);

  auto loaded = Grants::load();
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(*loaded, grants);
  // Each save seals afresh.
  ASSERT_EQ(grants.save(), std::nullopt);
  EXPECT_NE(*file().trusted_devices_v2->get_if<std::string>(), text);
}

TEST_F(GrantStoreTest, UnreadableGrantsAreRevokedNamingOnlyTheReason) {
  const std::string kInvalidEncrypted = "Invalid encrypted trusted-device grants";
  const std::string kCouldNotDecrypt = "Could not decrypt trusted-device grants";
  const std::string kInvalidGrants = "Invalid trusted-device grants";
  struct Case {
    std::string stored;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"00", kCouldNotDecrypt},
      {"0", kInvalidEncrypted},
      {"01" + seal(one_grant().to_json()).substr(2), kInvalidEncrypted},
      {"00not*base64", kInvalidEncrypted},
      {"00" + vqx::encode_base64(std::vector<std::uint8_t>(60, 7)), kCouldNotDecrypt},
      {seal(R"({"generation":"secret plain text","records":[]})"), kInvalidGrants},
      {seal(one_grant().to_json() + " {}"), kInvalidGrants},
      {seal("\xff\xfe"), kInvalidGrants},
  };
  for (const Case& c : cases) {
    revocation_warning_throttle().reset();
    store_fields(c.stored, seal("[]"));
    vqx::config::testing::LogCapture log({"libmarovane::trusted_devices::storage"});
    auto loaded = Grants::load();
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(*loaded, Grants{}) << c.stored;
    EXPECT_THAT(log.problems(), ElementsAre("Revoking unreadable trusted-device grants: " + c.reason)) << c.stored;
    const Config2 stored = file();
    EXPECT_FALSE(stored.trusted_devices_v2) << c.stored;
    EXPECT_EQ(stored.trusted_devices, "") << c.stored;
  }
  // Trailing blanks after the set are no reason to revoke.
  store_fields(seal(one_grant().to_json() + " \n"), "");
  EXPECT_EQ(*Grants::load(), one_grant());
}

TEST_F(GrantStoreTest, RevocationWarningIsThrottledFor30Seconds) {
  vqx::config::testing::LogCapture log({"libmarovane::trusted_devices::storage"});
  for (int i = 0; i < 10; ++i) {
    store_fields("00", "");
    ASSERT_TRUE(Grants::load());
    monotonic_.advance(std::chrono::seconds(2));
  }
  EXPECT_EQ(log.problems().size(), 1U);
  monotonic_.advance(std::chrono::seconds(12));
  store_fields("00", "");
  ASSERT_TRUE(Grants::load());
  EXPECT_THAT(log.problems(),
              ElementsAre("Revoking unreadable trusted-device grants: Could not decrypt trusted-device grants",
                          "Revoking unreadable trusted-device grants: Could not decrypt trusted-device grants (x10)"));
}

TEST_F(GrantStoreTest, ResetDrawsAFreshGenerationOrFailsLeavingTheSet) {
  Grants grants = one_grant();
  random_.starts = false;
  EXPECT_EQ(grants.reset(Bytes32{5}), "Could not initialize secure random generation");
  EXPECT_EQ(grants, one_grant());

  random_.starts = true;
  ASSERT_EQ(grants.reset(std::nullopt), std::nullopt);
  const Bytes32 first = grants.generation;
  EXPECT_TRUE(grants.records.empty());
  EXPECT_FALSE(grants.scope);
  ASSERT_EQ(grants.reset(Bytes32{5}), std::nullopt);
  EXPECT_NE(grants.generation, first);
  EXPECT_EQ(grants.scope, Bytes32{5});
}

// ---- the older list ----

std::string device_json(const std::string& hwid, std::int64_t time, const std::string& expires_at,
                        const std::string& id) {
  return R"({"hwid":")" + hwid + R"(","time":)" + std::to_string(time) + R"(,"expires_at":)" + expires_at +
         R"(,"id":")" + id + R"(","name":"n","platform":"Mac OS"})";
}

TEST_F(GrantStoreTest, LegacyDevicesMigrateOnceUnderTheCurrentScope) {
  const std::int64_t day = kMillisPerDay;
  const std::string list =
      "[" + device_json("h1", kNow - day, "null", "recent") + "," + device_json("h2", kNow - 89 * day, "null", "old") +
      "," + device_json("h3", kNow - 91 * day, "null", "too old") + "," + device_json("", kNow - day, "0", "no hwid") +
      "," + device_json("h1", kNow - day, "null", "recent") + "," + device_json("h6", kNow + 1, "0", "future") + "]";
  store_fields(std::nullopt, seal(list));

  auto loaded = Grants::load();
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(loaded->scope, current_scope());
  EXPECT_NE(loaded->generation, Bytes32{});
  ASSERT_EQ(loaded->records.size(), 2U);
  const Record& old = loaded->records[0];
  EXPECT_EQ(old.info.id, "old");
  EXPECT_EQ(old.info.expires_at, kNow - 89 * day + 90 * day);
  EXPECT_TRUE(old.legacy);
  EXPECT_FALSE(old.origin);
  EXPECT_EQ(old.verifier, legacy_verifier(LegacyDevice{"h2", old.info}));
  EXPECT_EQ(loaded->records[1].info.id, "recent");

  const Config2 stored = file();
  EXPECT_EQ(stored.trusted_devices, "");
  ASSERT_TRUE(stored.trusted_devices_v2);
  EXPECT_EQ(open(*stored.trusted_devices_v2->get_if<std::string>()), loaded->to_json());

  auto again = Grants::load();
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(*again, *loaded);
  EXPECT_EQ(*file().trusted_devices_v2, *stored.trusted_devices_v2);  // nothing stored again
}

TEST_F(GrantStoreTest, MigratedExpiriesAreCappedByThePeriod) {
  vqx::config::Config::set_option("trusted-device-expiration-days", "7");
  const std::int64_t day = kMillisPerDay;
  store_fields(std::nullopt, seal("[" + device_json("h1", kNow - day, "null", "a") + "," +
                                  device_json("h2", kNow - 89 * day, "null", "b") + "," +
                                  device_json("h3", kNow - 2 * day, "0", "c") + "]"));
  auto loaded = Grants::load();
  ASSERT_TRUE(loaded) << loaded.error();
  ASSERT_EQ(loaded->records.size(), 3U);
  EXPECT_EQ(loaded->records[0].info.expires_at, kNow + day);      // b: its own, before the cap
  EXPECT_EQ(loaded->records[1].info.expires_at, kNow + 7 * day);  // c: never expiring, now capped
  EXPECT_EQ(loaded->records[2].info.expires_at, kNow + 7 * day);  // a: time + 90 days, capped
}

TEST_F(GrantStoreTest, GrantsOfAnotherScopeAreKeptAndTheListIsDropped) {
  const Grants foreign = one_grant();
  store_fields(seal(foreign.to_json()), seal("[" + device_json("h1", kNow - 1, "0", "a") + "]"));
  auto loaded = Grants::load();
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(*loaded, foreign);
  const Config2 stored = file();
  EXPECT_EQ(stored.trusted_devices, "");
  EXPECT_EQ(open(*stored.trusted_devices_v2->get_if<std::string>()), foreign.to_json());
}

TEST_F(GrantStoreTest, AnUnreadableListIsAnErrorThatStoresNothing) {
  struct Case {
    std::string legacy;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"plain text list", "Could not decrypt legacy trusted devices"},
      {seal(R"([{"hwid":"h"}])"), "Invalid legacy trusted devices"},
      {seal("[] x"), "Invalid legacy trusted devices"},
  };
  for (const Case& c : cases) {
    store_fields(std::nullopt, c.legacy);
    auto loaded = Grants::load();
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error(), c.error);
    EXPECT_EQ(file().trusted_devices, c.legacy);
    EXPECT_FALSE(file().trusted_devices_v2);
  }
  random_.starts = false;
  store_fields(std::nullopt, seal("[]"));
  EXPECT_EQ(Grants::load().error(), "Could not initialize secure random generation");
}

TEST_F(GrantStoreTest, MigrationWaitsWhileTheSettingsAreOutOfSync) {
  vqx::config::config2_record().write([](Config2& record) { record.options["2fa"] = "in memory only"; });
  const std::string legacy = seal("[" + device_json("h1", kNow - 1, "0", "a") + "]");
  store_fields(std::nullopt, legacy);
  auto loaded = Grants::load();
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error(), kAuthSettingsOutOfSync);
  EXPECT_EQ(file().trusted_devices, legacy);
}

TEST(NowUnixMillis, ReadsTheInjectedWallClock) {
  struct AtNanos final : WallClock {
    std::chrono::nanoseconds since_epoch;
    explicit AtNanos(std::chrono::nanoseconds at) : since_epoch(at) {}
    std::chrono::system_clock::time_point now() const override {
      return std::chrono::system_clock::time_point(
          std::chrono::duration_cast<std::chrono::system_clock::duration>(since_epoch));
    }
  };
  const std::vector<std::pair<std::chrono::nanoseconds, std::int64_t>> cases = {
      {std::chrono::nanoseconds(1'500'999'999), 1500},
      {std::chrono::nanoseconds(0), 0},
      {std::chrono::nanoseconds(-1), 0},
      {std::chrono::seconds(-5), 0},
  };
  for (const auto& [at, expected] : cases) {
    const AtNanos clock(at);
    set_wall_clock(&clock);
    EXPECT_EQ(now_unix_millis(), expected) << at.count();
  }
  set_wall_clock(nullptr);
  EXPECT_GT(now_unix_millis(), kNow);
}

}  // namespace
}  // namespace marovane::trusted_devices
