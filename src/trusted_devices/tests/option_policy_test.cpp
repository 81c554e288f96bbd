#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "trusted_devices/option_policy.h"
#include "trusted_devices/policy.h"
#include "trusted_devices/tests/grants_fixture.h"
#include "vqx_common/testing/log_capture.h"

namespace marovane::trusted_devices {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::kNow;
using vqx::config::Config;

constexpr std::int64_t kThirtyDays = 30 * kMillisPerDay;
constexpr const char* kRemainOutOfSync =
    "Trusted-device grants remain out of sync; applying options without changing those grants";

class OptionPolicyTest : public testing::GrantsFixture {
 protected:
  void SetUp() override {
    GrantsFixture::SetUp();
    grants_out_of_sync_throttle().reset();
  }
  void TearDown() override {
    grants_out_of_sync_throttle().reset();
    GrantsFixture::TearDown();
  }

  // The options as the caller computes its flag.
  static std::optional<std::string> apply(const OptionMap& options) {
    const bool changed = trusted_device_auth_options_changed(Config::get_options(), effective_options_snapshot(options));
    return apply_trusted_device_policy(options, changed);
  }
};

TEST_F(OptionPolicyTest, GrantsInSyncAreRevokedBoundedOrLeftByTheKindOfChange) {
  struct Case {
    const char* name;
    OptionMap options;
    bool revoked;
    std::int64_t expiry;  // of the one grant when not revoked
  };
  const std::vector<Case> cases = {
      {"2fa", {{"2fa", "otp"}}, true, 0},
      {"enable-trusted-devices", {{"enable-trusted-devices", "N"}}, true, 0},
      {"period 90 to 7", {{"trusted-device-expiration-days", "7"}}, false, kNow + 604'800'000},
      {"period 90 to 90", {{"trusted-device-expiration-days", "90"}}, false, kNow + kThirtyDays},
      {"other option", {{"theme", "dark"}}, false, kNow + kThirtyDays},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Config::set_options({});
    const Bytes32 old_scope = current_scope();
    store_grants({device(1, kNow - 1000, kNow + kThirtyDays)});

    EXPECT_EQ(apply(c.options), std::nullopt);

    for (const auto& [key, value] : c.options) EXPECT_EQ(Config::get_options()[key], value);
    const Grants after = stored();
    if (c.revoked) {
      EXPECT_THAT(after.records, IsEmpty());
      EXPECT_NE(after.generation, Bytes32{0xAA});
      ASSERT_TRUE(after.scope);
      EXPECT_EQ(*after.scope, current_scope());
      EXPECT_NE(*after.scope, old_scope);
    } else {
      EXPECT_EQ(after.generation, Bytes32{0xAA});
      EXPECT_EQ(after.scope, old_scope);
      ASSERT_EQ(after.records.size(), 1U);
      EXPECT_EQ(after.records[0].info.expires_at, c.expiry);
    }
  }
}

TEST_F(OptionPolicyTest, WithoutGrantsStoredOnlyTheOptionsChange) {
  for (const OptionMap& options : {OptionMap{{"2fa", "otp"}}, OptionMap{{"trusted-device-expiration-days", "1"}}}) {
    EXPECT_EQ(apply(options), std::nullopt);
    EXPECT_EQ(Config::get_options(), options);
    EXPECT_EQ(stored_text(), "");
  }
}

TEST_F(OptionPolicyTest, GrantsUnderAnotherScopeKeepTheirExpiryWithAThrottledWarning) {
  const Grants foreign = store_grants({device(1, kNow - 1000, kNow + kThirtyDays)}, Bytes32{9, 9});
  vqx::config::testing::LogCapture log({"libmarovane::trusted_devices::policy"});

  EXPECT_EQ(apply({{"trusted-device-expiration-days", "7"}}), std::nullopt);
  monotonic_.advance(std::chrono::seconds(10));
  EXPECT_EQ(apply({{"trusted-device-expiration-days", "1"}}), std::nullopt);
  EXPECT_EQ(Config::get_options()["trusted-device-expiration-days"], "1");
  EXPECT_EQ(stored(), foreign);
  EXPECT_THAT(log.problems(), ElementsAre(kRemainOutOfSync));

  monotonic_.advance(std::chrono::seconds(20));
  EXPECT_EQ(apply({{"trusted-device-expiration-days", "30"}}), std::nullopt);
  EXPECT_THAT(log.problems(), ElementsAre(kRemainOutOfSync, std::string(kRemainOutOfSync) + " (x2)"));
}

TEST_F(OptionPolicyTest, SettingsOutOfSyncOrAPoisonedLockApplyNothing) {
  Config::set_options({{"theme", "light"}});
  store_grants({device(1, kNow - 1000, kNow + kThirtyDays)});
  const std::string grants = stored_text();
  put_settings_out_of_sync();

  EXPECT_EQ(apply_trusted_device_policy({{"2fa", "otp"}}, true), kAuthSettingsOutOfSync);
  EXPECT_EQ(apply({{"trusted-device-expiration-days", "7"}}), kAuthSettingsOutOfSync);
  EXPECT_EQ(Config::get_options()["theme"], "light");
  EXPECT_FALSE(Config::get_options().contains("trusted-device-expiration-days"));
  EXPECT_EQ(stored_text(), grants);

  // A change that touches no trusted-device option takes no lock.
  Config::set_options({{"theme", "light"}});
  poison_storage_lock();
  EXPECT_EQ(apply({{"theme", "dark"}}), std::nullopt);
  EXPECT_EQ(Config::get_options()["theme"], "dark");
  EXPECT_EQ(apply({{"2fa", "otp"}}), kStorageLockPoisoned);
  EXPECT_EQ(apply({{"trusted-device-expiration-days", "7"}}), kStorageLockPoisoned);
  EXPECT_EQ(Config::get_options(), (OptionMap{{"theme", "dark"}}));
  EXPECT_EQ(stored_text(), grants);
}

}  // namespace
}  // namespace marovane::trusted_devices
