#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/main_queue.h"
#include "platform/testing/fake_main_queue.h"
#include "privacy_mode/native/native_privacy_mode.h"
#include "privacy_mode/native/testing/fake_native_platform.h"

namespace marovane::privacy_mode::native {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::FakeDisplayGamma;
using std::chrono::milliseconds;

class NativePrivacyModeTest : public ::testing::Test {
 protected:
  NativePrivacyMode& module() { return module_; }
  bool on() { return module_.set_privacy_mode(true); }
  bool off() { return module_.set_privacy_mode(false); }

  platform::testing::ManualClock clock_;
  platform::testing::FakeMainQueue queue_{clock_};
  FakeDisplayGamma gamma_;
  testing::FakeEventTap tap_;
  testing::RecordingSystemLog log_;
  NativePrivacyMode module_{{gamma_, tap_, queue_, clock_, log_}};
};

TEST_F(NativePrivacyModeTest, TurningOnBlacksOutEveryDisplayAndInstallsTheTapOnTheMainQueue) {
  gamma_.displays = {FakeDisplayGamma::display(1, "UUID-A"), FakeDisplayGamma::display(2, "UUID-B", 8)};
  ASSERT_TRUE(on());
  EXPECT_EQ(queue_.sync_calls(), 1);  // the tap is made on the main queue
  EXPECT_THAT(tap_.calls, ElementsAre("create", "source", "add", "enable"));
  ASSERT_TRUE(tap_.spec.has_value());
  EXPECT_EQ(tap_.spec->event_mask, 0x0E400CFEU);
  EXPECT_TRUE(gamma_.blacked_out(1));
  EXPECT_TRUE(gamma_.blacked_out(2));
  const auto state = module().state();
  EXPECT_TRUE(state.is_active);
  ASSERT_EQ(state.saved_gamma_tables.size(), 2U);
  EXPECT_EQ(state.saved_gamma_tables.at("UUID-B").size(), 24U);  // 8 red, 8 green, 8 blue
  EXPECT_TRUE(gamma_.callback_registered());

  // A second turn-on answers at once.
  EXPECT_TRUE(on());
  EXPECT_EQ(queue_.sync_calls(), 1);
  EXPECT_EQ(gamma_.registrations, 1);

  // Off from another thread runs on the main queue: tables back, then the colour settings.
  ASSERT_TRUE(off());
  EXPECT_EQ(queue_.sync_calls(), 2);
  EXPECT_THAT(tap_.calls, ElementsAre("create", "source", "add", "enable", "disable", "remove", "release source",
                                      "release tap"));
  EXPECT_EQ(gamma_.at(2).red, FakeDisplayGamma::identity(8));
  EXPECT_EQ(gamma_.color_sync_restores, 1);
  EXPECT_FALSE(gamma_.callback_registered());
  EXPECT_FALSE(module().state().is_active);
  EXPECT_THAT(module().state().saved_gamma_tables, IsEmpty());
  EXPECT_THAT(log_.lines, IsEmpty());
}

TEST_F(NativePrivacyModeTest, TurningOffWhileInactiveAnswersTrueFromAnyThread) {
  EXPECT_TRUE(off());
  queue_.set_caller_is_main(true);
  EXPECT_TRUE(off());
  EXPECT_EQ(queue_.sync_calls(), 0);
  EXPECT_THAT(tap_.calls, IsEmpty());
  EXPECT_EQ(gamma_.color_sync_restores, 0);
}

TEST_F(NativePrivacyModeTest, TurnOnEdgeCases) {
  struct Case {
    const char* name;
    std::vector<FakeDisplayGamma::Display> displays;
    bool result;
    std::vector<std::string> lines;
  };
  auto zero_capacity = FakeDisplayGamma::display(2, "B", 0);
  auto unreadable = FakeDisplayGamma::display(2, "B");
  unreadable.read_fails = true;
  auto no_uuid = FakeDisplayGamma::display(2, "");
  auto long_uuid = FakeDisplayGamma::display(2, std::string(128, 'u'));
  auto failing = FakeDisplayGamma::display(2, "B");
  failing.set_error = 1001;
  const std::vector<Case> cases = {
      {"no display", {}, true, {}},
      {"capacity 0", {FakeDisplayGamma::display(1, "A"), zero_capacity}, true,
       {"MacSetPrivacyMode: Display 2 (UUID: B) has zero gamma table capacity, not supported"}},
      {"unreadable", {FakeDisplayGamma::display(1, "A"), unreadable}, true,
       {"MacSetPrivacyMode: Failed to get gamma table for display 2 (UUID: B)"}},
      {"no UUID", {FakeDisplayGamma::display(1, "A"), no_uuid}, false,
       {"MacSetPrivacyMode: Failed to get UUID for display 2, privacy mode requires all displays"}},
      {"UUID past its buffer", {FakeDisplayGamma::display(1, "A"), long_uuid}, false,
       {"MacSetPrivacyMode: Failed to get UUID for display 2, privacy mode requires all displays"}},
      {"blackout fails", {FakeDisplayGamma::display(1, "A"), failing}, false,
       {"MacSetPrivacyMode: Failed to blackout display (ID: 2, UUID: B, error: 1001)",
        "MacSetPrivacyMode: Failed to blackout all displays (1/2 succeeded)",
        "Failed to restore gamma for display (ID: 2, UUID: B, error: 1001)",
        "Some displays failed to restore gamma during cleanup, using CGDisplayRestoreColorSyncSettings as fallback"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::testing::ManualClock clock;
    platform::testing::FakeMainQueue queue(clock);
    FakeDisplayGamma gamma;
    testing::FakeEventTap tap;
    testing::RecordingSystemLog log;
    gamma.displays = c.displays;
    NativePrivacyMode module({gamma, tap, queue, clock, log});
    EXPECT_EQ(module.set_privacy_mode(true), c.result);
    EXPECT_EQ(log.lines, c.lines);
    const auto state = module.state();
    EXPECT_EQ(state.is_active, c.result);
    EXPECT_EQ(state.tap_installed, c.result);
    EXPECT_EQ(gamma.callback_registered(), c.result);
    if (c.result) {
      // Skipped displays keep their ramps; the others are black.
      for (const auto& d : c.displays) {
        EXPECT_EQ(gamma.blacked_out(d.id), d.capacity > 0 && !d.read_fails) << d.id;
      }
    } else {
      // Undone: the first display has its table back, the tap is gone, nothing is saved.
      EXPECT_EQ(gamma.at(1).red, FakeDisplayGamma::identity(4));
      EXPECT_THAT(tap.calls, Contains("release tap"));
      EXPECT_THAT(state.saved_gamma_tables, IsEmpty());
    }
  }
}

TEST_F(NativePrivacyModeTest, AFailingTapChangesNothing) {
  gamma_.displays = {FakeDisplayGamma::display(1, "A")};
  for (const bool source_fails : {false, true}) {
    tap_.calls.clear();
    tap_.create_fails = !source_fails;
    tap_.source_fails = source_fails;
    EXPECT_FALSE(on());
    EXPECT_THAT(log_.lines, ElementsAre("MacSetPrivacyMode: Failed to create CGEventTap; input blocking not enabled."));
    log_.lines.clear();
    EXPECT_EQ(gamma_.registrations, 0);
    EXPECT_FALSE(gamma_.blacked_out(1));
    EXPECT_FALSE(module().state().is_active);
    EXPECT_FALSE(tap_.exists());  // a tap without a source is released
  }
}

TEST_F(NativePrivacyModeTest, TheTapLetsInjectedAndSessionInputThroughAndDropsHardwareInput) {
  ASSERT_TRUE(on());
  ASSERT_TRUE(tap_.filter);
  constexpr std::uint32_t kKeyDown = 10, kMouseMoved = 5, kScrollWheel = 22, kFlagsChanged = 12;
  struct Case {
    std::uint32_t type;
    TapEvent event;
    bool passes;
  };
  const Case cases[] = {
      {kKeyDown, {{{kEventSourceUserDataField, 100}, {kEventSourceStateIdField, 1}}}, true},  // injected
      {kKeyDown, {{{kEventSourceStateIdField, 1}}}, false},                                   // hardware
      {kMouseMoved, {{{kEventSourceStateIdField, 1}}}, false},
      {kScrollWheel, {{{kEventSourceUserDataField, 99}, {kEventSourceStateIdField, 1}}}, false},
      {kKeyDown, {{{kEventSourceStateIdField, 0}}}, true},  // posted from the combined session state
      {kKeyDown, {{{kEventSourceStateIdField, -1}}}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(tap_.filter(c.type, c.event), c.passes) << c.type;
  // Modifier-only changes are not in the mask at all.
  EXPECT_EQ((kInputBlockingTap.event_mask >> kFlagsChanged) & 1U, 0U);
  EXPECT_EQ((kInputBlockingTap.event_mask >> kKeyDown) & 1U, 1U);

  tap_.calls.clear();
  EXPECT_TRUE(tap_.filter(kTapDisabledByTimeout, {}));
  EXPECT_TRUE(tap_.filter(kTapDisabledByUserInput, {}));
  EXPECT_THAT(tap_.calls, ElementsAre("enable", "enable"));
  EXPECT_THAT(log_.lines, ElementsAre("EventTap was disabled by timeout, re-enabling",
                                      "EventTap was disabled by user input, re-enabling"));
}

TEST_F(NativePrivacyModeTest, ARemovedDisplayKeepsItsTableAndIsSkippedAtTurnOff) {
  gamma_.displays = {FakeDisplayGamma::display(1, "A"), FakeDisplayGamma::display(2, "B")};
  ASSERT_TRUE(on());
  gamma_.at(2).online = false;
  gamma_.report(2, kRemoveFlag);
  EXPECT_EQ(module().state().saved_gamma_tables.count("B"), 1U);
  log_.lines.clear();
  EXPECT_TRUE(off());
  EXPECT_THAT(log_.lines, ElementsAre("Display with UUID B no longer online, skipping gamma restore"));
  EXPECT_EQ(gamma_.at(1).red, FakeDisplayGamma::identity(4));
}

TEST_F(NativePrivacyModeTest, EachStartOfTheMonitorMovesTheEndOfItsPeriod) {
  gamma_.displays = {FakeDisplayGamma::display(1, "A"), FakeDisplayGamma::display(2, "B")};
  ASSERT_TRUE(on());
  gamma_.at(2).online = false;
  gamma_.report(2, kRemoveFlag);
  EXPECT_TRUE(module().state().monitor_running);
  EXPECT_EQ(queue_.delayed_count(), 1U);
  queue_.advance(milliseconds(3000));
  gamma_.report(2, kRemoveFlag);  // a second removal 3 s later
  EXPECT_EQ(queue_.delayed_count(), 1U);  // the running monitor goes on; only its end moves
  queue_.advance(milliseconds(4999));
  EXPECT_TRUE(module().state().monitor_running);
  queue_.advance(milliseconds(1));
  EXPECT_FALSE(module().state().monitor_running);
  EXPECT_EQ(queue_.delayed_count(), 0U);
  EXPECT_THAT(log_.lines, ElementsAre("Display 2 removed during privacy mode", "Starting blackout monitor: after display removal",
                                      "Display 2 removed during privacy mode", "Starting blackout monitor: after display removal",
                                      "Blackout monitoring period ended"));
}

TEST_F(NativePrivacyModeTest, GammaPutBackByTheSystemIsBlackedOutAgainWhileTheMonitorRuns) {
  gamma_.displays = {FakeDisplayGamma::display(1, "A"), FakeDisplayGamma::display(2, "B")};
  ASSERT_TRUE(on());
  gamma_.report(1, kSetModeFlag);
  queue_.advance(milliseconds(1000));
  gamma_.at(1).green = {0, 0, 0.02F, 0};  // the system restored one channel of display 1
  queue_.advance(milliseconds(200));
  EXPECT_TRUE(gamma_.blacked_out(1));
  EXPECT_THAT(log_.lines, Contains("Gamma was restored by system, reapplying blackout"));

  // A sample at the threshold is still black.
  log_.lines.clear();
  gamma_.at(2).blue = {0.01F, 0, 0, 0};
  queue_.advance(milliseconds(200));
  EXPECT_THAT(log_.lines, IsEmpty());

  // Once the period is over, a restore goes unnoticed.
  queue_.advance(milliseconds(5000));
  ASSERT_FALSE(module().state().monitor_running);
  gamma_.at(1).red = FakeDisplayGamma::identity(4);
  queue_.advance(milliseconds(1000));
  EXPECT_FALSE(gamma_.blacked_out(1));
}

TEST_F(NativePrivacyModeTest, ANewDisplayIsBlackedOutOrEndsPrivacyModeOnTheMainQueue) {
  gamma_.displays = {FakeDisplayGamma::display(1, "A")};
  ASSERT_TRUE(on());
  gamma_.displays.push_back(FakeDisplayGamma::display(2, "B"));
  gamma_.report(2, kAddFlag);
  EXPECT_TRUE(gamma_.blacked_out(2));
  EXPECT_EQ(module().state().saved_gamma_tables.count("B"), 1U);
  EXPECT_THAT(log_.lines, ElementsAre("Display 2 added during privacy mode, applying blackout",
                                      "Starting blackout monitor: after new display added"));

  // A display that cannot be read: shutdown is requested once and runs on the main queue.
  log_.lines.clear();
  auto unreadable = FakeDisplayGamma::display(3, "C");
  unreadable.read_fails = true;
  gamma_.displays.push_back(unreadable);
  gamma_.report(3, kAddFlag);
  gamma_.report(3, kAddFlag);
  EXPECT_TRUE(module().state().is_active);
  EXPECT_TRUE(module().state().shutdown_requested);
  queue_.run_pending();
  const auto state = module().state();
  EXPECT_FALSE(state.is_active);
  EXPECT_FALSE(state.shutdown_requested);
  EXPECT_FALSE(state.tap_installed);
  EXPECT_FALSE(gamma_.callback_registered());
  EXPECT_FALSE(gamma_.blacked_out(1));
  const std::string failure =
      "DisplayReconfigurationCallback: Failed to get gamma table for display 3 (UUID: C), exiting privacy mode";
  EXPECT_THAT(log_.lines, ElementsAre("Display 3 added during privacy mode, applying blackout", failure,
                                      "Privacy mode shutdown requested: Failed to get gamma table for newly added display",
                                      "Display 3 added during privacy mode, applying blackout", failure,
                                      "Executing deferred privacy mode shutdown"));
  // With nothing active, a turn-off has nothing to do.
  EXPECT_TRUE(off());
}

TEST_F(NativePrivacyModeTest, NewDisplaysThatCannotBeBlackedOutEndPrivacyMode) {
  struct Case {
    FakeDisplayGamma::Display display;
    std::vector<std::string> lines;
  };
  auto no_uuid = FakeDisplayGamma::display(2, "");
  auto zero = FakeDisplayGamma::display(2, "B", 0);
  auto failing = FakeDisplayGamma::display(2, "B");
  failing.set_error = 1000;
  const Case cases[] = {
      {no_uuid,
       {"Display 2 added during privacy mode, applying blackout",
        "Failed to get UUID for newly added display 2, exiting privacy mode",
        "Privacy mode shutdown requested: Failed to get UUID for newly added display"}},
      {zero,
       {"Display 2 added during privacy mode, applying blackout",
        "DisplayReconfigurationCallback: Display 2 (UUID: B) has zero gamma table capacity, exiting privacy mode",
        "Privacy mode shutdown requested: Newly added display has zero gamma table capacity"}},
      {failing,
       {"Display 2 added during privacy mode, applying blackout",
        "ApplyBlackoutToDisplay: Failed to set gamma for display 2 (error 1000)",
        "DisplayReconfigurationCallback: Failed to blackout display 2 (UUID: B), exiting privacy mode",
        "Privacy mode shutdown requested: Failed to blackout newly added display"}},
  };
  for (const auto& c : cases) {
    platform::testing::ManualClock clock;
    platform::testing::FakeMainQueue queue(clock);
    FakeDisplayGamma gamma;
    testing::FakeEventTap tap;
    testing::RecordingSystemLog log;
    gamma.displays = {FakeDisplayGamma::display(1, "A")};
    NativePrivacyMode module({gamma, tap, queue, clock, log});
    ASSERT_TRUE(module.set_privacy_mode(true));
    gamma.displays.push_back(c.display);
    gamma.report(2, kAddFlag);
    EXPECT_EQ(log.lines, c.lines);
    queue.run_pending();
    EXPECT_FALSE(module.state().is_active);
  }
}

TEST_F(NativePrivacyModeTest, ChangesAreIgnoredBeforeTheyCompleteAndWhileInactive) {
  gamma_.displays = {FakeDisplayGamma::display(1, "A")};
  module().on_display_reconfigured(1, kSetModeFlag);  // inactive
  ASSERT_TRUE(on());
  gamma_.report(1, kMovedFlag);
  module().on_display_reconfigured(1, kBeginConfigurationFlag | kSetModeFlag);
  EXPECT_THAT(log_.lines, IsEmpty());
  EXPECT_FALSE(module().state().monitor_running);
}

// Turning on lets go of the module's lock while it waits for the main queue, so work queued
// there before it (which takes that lock) is not held up.
TEST(NativePrivacyModeThreads, TurningOnDoesNotHoldTheLockWhileItWaitsForTheMainQueue) {
  class SignallingQueue final : public platform::MainQueue {
   public:
    void sync(Task task) override {
      if (!signalled) waiting.set_value();
      signalled = true;
      inner.sync(std::move(task));
    }
    void async(Task task) override { inner.async(std::move(task)); }
    void after(std::chrono::nanoseconds delay, Task task) override { inner.after(delay, std::move(task)); }
    bool is_main() const override { return inner.is_main(); }
    std::promise<void> waiting;
    bool signalled = false;
    platform::SerialMainQueue inner;
  };
  platform::testing::ManualClock clock;
  SignallingQueue queue;
  FakeDisplayGamma gamma;
  gamma.displays = {FakeDisplayGamma::display(1, "A")};
  testing::FakeEventTap tap;
  testing::RecordingSystemLog log;
  NativePrivacyMode module({gamma, tap, queue, clock, log});

  auto waiting = queue.waiting.get_future();
  std::promise<bool> queued_work_ran;
  auto ran = queued_work_ran.get_future();
  queue.async([&] {
    // Runs before the tap is made: wait for the turn-on to wait for this queue, then take the lock.
    waiting.wait();
    queued_work_ran.set_value(!module.state().is_active);
  });
  std::thread turning_on([&] { EXPECT_TRUE(module.set_privacy_mode(true)); });
  ASSERT_EQ(ran.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_TRUE(ran.get());
  turning_on.join();
  EXPECT_TRUE(module.state().is_active);
  EXPECT_TRUE(module.set_privacy_mode(false));
}

}  // namespace
}  // namespace marovane::privacy_mode::native
