#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/testing/fake_main_queue.h"
#include "privacy_mode/mac_privacy_mode.h"
#include "privacy_mode/native/native_privacy_mode.h"
#include "privacy_mode/native/testing/fake_native_platform.h"
#include "privacy_mode/privacy_mode_service.h"

namespace marovane::privacy_mode {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The native module's switch: records each call and answers as told.
struct FakeNative {
  std::vector<bool> calls;
  bool on_succeeds = true;
  bool off_succeeds = true;
  MacPrivacyMode::NativeSwitch as_switch() {
    return [this](bool on) {
      calls.push_back(on);
      return on ? on_succeeds : off_succeeds;
    };
  }
};

std::string error_of(const vqx::Result<bool, std::string>& result) { return result ? "ok" : result.error(); }
std::string error_of(const vqx::Result<void, std::string>& result) { return result ? "ok" : result.error(); }

TEST(MacPrivacyMode, BelongsToTheConnectionThatTurnedItOn) {
  FakeNative native;
  MacPrivacyMode mode(std::string(kMacPrivacyModeKey), native.as_switch());
  EXPECT_EQ(mode.owner_connection(), 0);
  EXPECT_EQ(mode.check_turn_on(0).value(), true);  // nobody owns it: 0 is the owner

  const auto on = mode.turn_on(5);
  ASSERT_TRUE(on);
  EXPECT_TRUE(*on);
  EXPECT_EQ(mode.owner_connection(), 5);
  EXPECT_TRUE(*mode.turn_on(5));  // again: no second native call
  EXPECT_THAT(native.calls, ElementsAre(true));

  EXPECT_EQ(error_of(mode.turn_on(7)), "Privacy occupied by another one.");
  EXPECT_EQ(error_of(mode.check_turn_on(7)), "Privacy occupied by another one.");
  EXPECT_EQ(mode.check_turn_on(5).value(), true);
  EXPECT_EQ(error_of(mode.check_turn_off(7)), "Failed to turn off privacy mode that belongs to someone else.");
  EXPECT_EQ(error_of(mode.turn_off(7, std::nullopt)), "Failed to turn off privacy mode that belongs to someone else.");
  EXPECT_EQ(mode.owner_connection(), 5);
  EXPECT_THAT(native.calls, ElementsAre(true));

  // Id 0 turns it off whoever owns it.
  EXPECT_EQ(error_of(mode.check_turn_off(0)), "ok");
  EXPECT_EQ(error_of(mode.turn_off(0, PrivacyModeState(ipc::privacy_mode::OffByPeer{}))), "ok");
  EXPECT_EQ(mode.owner_connection(), 0);
  EXPECT_THAT(native.calls, ElementsAre(true, false));

  // Without an owner a turn-off still asks the native module, which may still be on.
  EXPECT_EQ(error_of(mode.check_turn_off(9)), "ok");
  EXPECT_EQ(error_of(mode.turn_off(9, std::nullopt)), "ok");
  EXPECT_THAT(native.calls, ElementsAre(true, false, false));
  EXPECT_EQ(mode.check_turn_on(9).value(), false);
}

TEST(MacPrivacyMode, NativeRefusalsLeaveTheOwnerAsItWas) {
  FakeNative native;
  MacPrivacyMode mode(std::string(kMacPrivacyModeKey), native.as_switch());
  native.on_succeeds = false;
  EXPECT_EQ(error_of(mode.turn_on(5)), "Failed to turn on privacy mode");
  EXPECT_EQ(mode.owner_connection(), 0);

  native.on_succeeds = true;
  ASSERT_TRUE(mode.turn_on(5));
  native.off_succeeds = false;
  EXPECT_EQ(error_of(mode.turn_off(5, std::nullopt)), "Failed to turn off privacy mode");
  EXPECT_EQ(mode.owner_connection(), 5);

  // Reset and discard leave privacy mode whatever the module answers.
  mode.reset();
  EXPECT_EQ(mode.owner_connection(), 0);
  EXPECT_THAT(native.calls, ElementsAre(true, true, false, false));
  {
    MacPrivacyMode discarded("other", native.as_switch());
  }
  EXPECT_THAT(native.calls, ElementsAre(true, true, false, false, false));
}

// The native module leaves privacy mode by itself when a new display cannot be read; the owner
// stays recorded until its own turn-off, which the module answers with true.
TEST(MacPrivacyMode, KeepsItsOwnerAcrossADeferredShutdown) {
  using native::testing::FakeDisplayGamma;
  platform::testing::ManualClock clock;
  platform::testing::FakeMainQueue queue(clock);
  FakeDisplayGamma gamma;
  native::testing::FakeEventTap tap;
  native::testing::RecordingSystemLog log;
  gamma.displays = {FakeDisplayGamma::display(1, "A")};
  native::NativePrivacyMode module({gamma, tap, queue, clock, log});
  MacPrivacyMode mode(std::string(kMacPrivacyModeKey), [&module](bool on) { return module.set_privacy_mode(on); });

  ASSERT_TRUE(mode.turn_on(5));
  auto added = FakeDisplayGamma::display(2, "B");
  added.read_fails = true;
  gamma.displays.push_back(added);
  gamma.report(2, native::kAddFlag);
  queue.run_pending();
  ASSERT_FALSE(module.state().is_active);
  EXPECT_EQ(mode.owner_connection(), 5);

  EXPECT_TRUE(*mode.turn_on(5));
  EXPECT_FALSE(module.state().is_active);  // not asked again
  EXPECT_EQ(error_of(mode.turn_off(5, std::nullopt)), "ok");
  EXPECT_EQ(mode.owner_connection(), 0);
}

class PrivacyModeServiceTest : public ::testing::Test {
 protected:
  // A service whose registry holds the macOS key and, when asked, a second one.
  std::unique_ptr<PrivacyModeService> service(std::string option, bool second_key = false) {
    std::map<std::string, PrivacyModeCreator> creators;
    auto make = [this](const std::string& key) {
      made_.push_back(key);
      return std::make_unique<MacPrivacyMode>(key, native_.as_switch());
    };
    creators.emplace(std::string(kMacPrivacyModeKey), make);
    if (second_key) creators.emplace("privacy_mode_impl_other", make);
    return std::make_unique<PrivacyModeService>(std::move(creators), [this, option](std::string_view key) {
      looked_up_.emplace_back(key);
      return option;
    });
  }
  std::optional<std::string> current_key(PrivacyModeService& service) {
    return service.with_current([](const PrivacyModeImplementation* current) {
      return current != nullptr ? std::optional<std::string>(current->implementation_key()) : std::nullopt;
    });
  }

  FakeNative native_;
  std::vector<std::string> made_;
  std::vector<std::string> looked_up_;
};

TEST_F(PrivacyModeServiceTest, TheSlotStartsWithTheMacImplementationWhateverTheOption) {
  for (const char* option : {"privacy_mode_impl_macos", "", "nope", "privacy_mode_impl_other"}) {
    made_.clear();
    looked_up_.clear();
    auto made = service(option, true);
    EXPECT_EQ(current_key(*made), "privacy_mode_impl_macos") << option;
    EXPECT_EQ(current_key(*made), "privacy_mode_impl_macos");
    EXPECT_THAT(made_, ElementsAre("privacy_mode_impl_macos")) << option;
    EXPECT_THAT(looked_up_, ElementsAre("privacy-mode-impl-key"));
  }
}

TEST_F(PrivacyModeServiceTest, SwitchingChangesNothingForTheCurrentOrAnUnknownKey) {
  auto made = service("", true);
  ASSERT_TRUE(made->with_current([](PrivacyModeImplementation* current) { return current->turn_on(5).ok(); }));
  for (const char* key : {"privacy_mode_impl_macos", "nope"}) {
    made->switch_privacy_mode_impl(key);
    EXPECT_EQ(made->with_current([](PrivacyModeImplementation* current) { return current->owner_connection(); }), 5);
  }
  EXPECT_THAT(made_, ElementsAre("privacy_mode_impl_macos"));
  EXPECT_THAT(native_.calls, ElementsAre(true));

  // Another registered key replaces the instance; the old one leaves privacy mode.
  made->switch_privacy_mode_impl("privacy_mode_impl_other");
  EXPECT_EQ(current_key(*made), "privacy_mode_impl_other");
  EXPECT_EQ(made->with_current([](PrivacyModeImplementation* current) { return current->owner_connection(); }), 0);
  EXPECT_THAT(native_.calls, ElementsAre(true, false));
}

TEST_F(PrivacyModeServiceTest, TurningOffGoesToTheCurrentInstanceOrDoesNothing) {
  auto made = service("");
  ASSERT_TRUE(made->with_current([](PrivacyModeImplementation* current) { return current->turn_on(5).ok(); }));
  const auto refused = made->turn_off_privacy(7, std::nullopt);
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(error_of(*refused), "Failed to turn off privacy mode that belongs to someone else.");
  const auto done = made->turn_off_privacy(0, PrivacyModeState(ipc::privacy_mode::OffByPeer{}));
  ASSERT_TRUE(done.has_value());
  EXPECT_TRUE(done->ok());

  PrivacyModeService empty({}, [](std::string_view) { return std::string(); });
  EXPECT_FALSE(empty.turn_off_privacy(0, std::nullopt).has_value());
  EXPECT_FALSE(empty.with_current([](PrivacyModeImplementation* current) { return current != nullptr; }));
  empty.switch_privacy_mode_impl("privacy_mode_impl_macos");
  EXPECT_FALSE(empty.with_current([](PrivacyModeImplementation* current) { return current != nullptr; }));
}

}  // namespace
}  // namespace marovane::privacy_mode
