#include <chrono>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/log_throttle.h"
#include "config/settings_map.h"
#include "ipc/channel/dispatcher/ipc_services.h"
#include "trusted_devices/config.h"
#include "trusted_devices/ipc_binding.h"
#include "trusted_devices/policy.h"
#include "vqx_common/testing/config_test_home.h"
#include "vqx_common/testing/log_capture.h"

namespace marovane::trusted_devices {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class FakeMonotonicClock final : public vqx::config::MonotonicClock {
 public:
  std::chrono::steady_clock::time_point now() const override { return now_; }
  void advance(std::chrono::steady_clock::duration by) { now_ += by; }

 private:
  std::chrono::steady_clock::time_point now_{std::chrono::hours(1)};
};

class OptionFunctionsTest : public vqx::config::testing::ConfigTestHome {
 protected:
  void SetUp() override {
    ConfigTestHome::SetUp();
    vqx::config::set_monotonic_clock(&clock_);
    invalid_expiration_period_throttle().reset();
  }
  void TearDown() override {
    invalid_expiration_period_throttle().reset();
    vqx::config::set_monotonic_clock(nullptr);
    ConfigTestHome::TearDown();
  }
  FakeMonotonicClock clock_;
};

std::uint32_t days_of(const std::string& value) {
  return trusted_device_expiration_days({{kExpirationDaysOption, value}});
}

TEST_F(OptionFunctionsTest, ExpirationPeriodTakesOnlyTheExactTexts) {
  vqx::config::testing::LogCapture log({"libmarovane::trusted_devices::policy"});
  EXPECT_EQ(trusted_device_expiration_days({}), 90U);
  EXPECT_EQ(trusted_device_expiration_days({{"other", "7"}}), 90U);
  for (const auto& [text, days] : std::vector<std::pair<std::string, std::uint32_t>>{
           {"", 90}, {"0", 0}, {"1", 1}, {"7", 7}, {"30", 30}, {"90", 90}}) {
    EXPECT_EQ(days_of(text), days) << text;
  }
  EXPECT_THAT(log.texts(), IsEmpty());

  // Invalid texts fall back to 90 with one warning per 30 s; the next one counts the calls.
  for (const std::string text : {" 30", "030", "3", "60", "365"}) EXPECT_EQ(days_of(text), 90U) << text;
  EXPECT_THAT(log.problems(), ElementsAre("Invalid trusted-device expiration period; using the default of 90 days"));
  clock_.advance(std::chrono::seconds(29));
  EXPECT_EQ(days_of("60"), 90U);
  EXPECT_EQ(log.problems().size(), 1U);
  clock_.advance(std::chrono::seconds(1));
  EXPECT_EQ(days_of("60"), 90U);
  EXPECT_THAT(log.problems(),
              ElementsAre("Invalid trusted-device expiration period; using the default of 90 days",
                          "Invalid trusted-device expiration period; using the default of 90 days (x6)"));
}

TEST_F(OptionFunctionsTest, AuthOptionsCompareByPresenceAndExactText) {
  struct Case {
    OptionMap current;
    OptionMap proposed;
    bool changed;
  };
  const std::vector<Case> cases = {
      {{}, {}, false},
      {{{"other", "a"}}, {{"other", "b"}}, false},
      {{}, {{"2fa", ""}}, true},
      {{{"2fa", "x"}}, {{"2fa", "x"}}, false},
      {{{"2fa", "x"}}, {{"2fa", "X"}}, true},
      {{{"enable-trusted-devices", "N"}}, {}, true},
      {{{"enable-trusted-devices", "N"}}, {{"enable-trusted-devices", "n"}}, true},
      {{{"2fa", "x"}, {"enable-trusted-devices", "Y"}}, {{"2fa", "x"}, {"enable-trusted-devices", "Y"}}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(trusted_device_auth_options_changed(c.current, c.proposed), c.changed);
    EXPECT_EQ(trusted_device_auth_options_changed(c.proposed, c.current), c.changed);
  }
}

TEST_F(OptionFunctionsTest, SnapshotLayersDefaultsGivenMapAndOverrides) {
  vqx::config::default_settings().set("2fa", "default");
  vqx::config::default_settings().set("theme", "dark");
  vqx::config::override_settings().set("2fa", "forced");
  const OptionMap snapshot = effective_options_snapshot({{"2fa", "mine"}, {"theme", "light"}, {"lang", "de"}});
  EXPECT_EQ(snapshot, (OptionMap{{"2fa", "forced"}, {"theme", "light"}, {"lang", "de"}}));
  // With the override in place a different "2fa" in a new map is no change.
  EXPECT_FALSE(trusted_device_auth_options_changed(effective_options_snapshot({{"2fa", "a"}}),
                                                   effective_options_snapshot({{"2fa", "b"}})));
}

TEST_F(OptionFunctionsTest, BindingFillsTheDispatchersSlots) {
  ipc::IpcServices services;
  bind_trusted_device_services(services);
  ASSERT_TRUE(services.effective_options_snapshot);
  ASSERT_TRUE(services.trusted_device_auth_options_changed);
  vqx::config::override_settings().set("enable-trusted-devices", "N");
  EXPECT_EQ(services.effective_options_snapshot({}), (OptionMap{{"enable-trusted-devices", "N"}}));
  EXPECT_TRUE(services.trusted_device_auth_options_changed({}, {{"2fa", ""}}));
}

}  // namespace
}  // namespace marovane::trusted_devices
