#include <chrono>
#include <future>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/log_throttle.h"
#include "macos/kestrin.h"
#include "macos/testing/fake_key_event_poster.h"
#include "macos/testing/fake_keyboard_layout_source.h"
#include "platform/main_queue.h"
#include "platform/testing/fake_main_queue.h"
#include "server/input_service/input_service.h"
#include "vqx_common/testing/log_capture.h"

namespace marovane::server::input_service {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using kestrin::macos::testing::FakeKeyboardLayoutSource;
using kestrin::macos::testing::FakeKeyEventPoster;
using std::chrono::milliseconds;

class RecordingRawKeys final : public RawKeyInjector {
 public:
  bool located = false;
  std::vector<RawKey> released;
  bool has_event_tap_location() const override { return located; }
  void post_key_release(const RawKey& key) override { released.push_back(key); }
};

class InputServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vqx::config::set_monotonic_clock(&clock_);
    InputService::reset_report_throttle();
    kestrin::macos::Kestrin::reset_report_throttles();
    layouts_.keyboard_input_source = FakeKeyboardLayoutSource::layout(u"com.apple.keylayout.US");
    layouts_.typed = FakeKeyboardLayoutSource::us_keys();
  }
  void TearDown() override {
    InputService::reset_report_throttle();
    kestrin::macos::Kestrin::reset_report_throttles();
    vqx::config::set_monotonic_clock(nullptr);
  }

  InputService::KestrinFactory factory() {
    return [this] {
      ++injectors_made_;
      return std::make_unique<kestrin::macos::Kestrin>(poster_, layouts_);
    };
  }
  std::vector<std::uint16_t> posted_codes() const {
    std::vector<std::uint16_t> codes;
    for (const auto& posted : poster_.posted) codes.push_back(posted.event.key_code);
    return codes;
  }

  platform::testing::ManualClock clock_;
  platform::testing::FakeMainQueue queue_{clock_};
  FakeKeyEventPoster poster_;
  FakeKeyboardLayoutSource layouts_;
  RecordingRawKeys raw_keys_;
  int injectors_made_ = 0;
  vqx::config::testing::LogCapture log_{{"libmarovane::server::input_service", "kestrin::macos::macos_impl"}};
  InputService service_{factory(), raw_keys_, queue_, clock_};
};

TEST_F(InputServiceTest, AnAtExitReleaseOfNothingQueuesNothing) {
  service_.release_pressed_keys(true);
  EXPECT_EQ(queue_.ready_count(), 0U);
  EXPECT_EQ(injectors_made_, 0);
  EXPECT_THAT(log_.texts(), IsEmpty());
}

TEST_F(InputServiceTest, KeysAreReleasedAfterSixMinutesOfHoldOrAtExit) {
  service_.set_key_held(KeyCode{1}, true);
  service_.set_key_held(KeyCode{8}, true);
  clock_.advance(milliseconds(100'000));
  service_.set_key_held(KeyCode{8}, true);  // pressed again: its time starts anew
  clock_.advance(milliseconds(259'999));
  service_.release_pressed_keys(false);
  EXPECT_EQ(service_.held_keys().size(), 2U);
  EXPECT_EQ(queue_.ready_count(), 0U);

  clock_.advance(milliseconds(1));
  service_.release_pressed_keys(false);
  // Forgotten once queued, before the key-up ran.
  EXPECT_THAT(service_.held_keys(), ElementsAre(HeldKey(KeyCode{8})));
  EXPECT_EQ(queue_.ready_count(), 1U);
  EXPECT_THAT(poster_.posted, IsEmpty());
  queue_.run_pending();
  EXPECT_THAT(posted_codes(), ElementsAre(58));  // Alt
  EXPECT_THAT(log_.texts(), ElementsAre("Fixed Alt timeout"));

  service_.release_pressed_keys(true);
  queue_.run_pending();
  EXPECT_THAT(posted_codes(), ElementsAre(58, 53));  // then Escape
  EXPECT_THAT(service_.held_keys(), IsEmpty());

  service_.set_key_held(KeyCode{2}, true);
  service_.set_key_held(KeyCode{2}, false);
  EXPECT_THAT(service_.held_keys(), IsEmpty());
}

TEST_F(InputServiceTest, KeyCodesBecomeControlKeysOrLayoutCharacters) {
  struct Case {
    std::uint64_t code;
    std::vector<std::uint16_t> posted;
    std::vector<std::string> lines;
  };
  const std::string no_code = "Cannot map macOS Kestrin key-up to a keycode";
  const Case cases[] = {
      {1, {58}, {"Fixed Alt timeout"}},
      {45, {58}, {"Fixed Alt timeout"}},
      {24, {58}, {"Fixed Option timeout"}},
      {33, {82}, {"Fixed Numpad0 timeout"}},
      {62, {65535}, {no_code, "Fixed Scroll timeout"}},
      {75, {61}, {"Fixed RightAlt timeout"}},
      {0, {}, {}},
      {76, {}, {}},
      {9998, {}, {}},
      {10096, {0}, {"Fixed Layout('a') timeout"}},
      {9999 + 0x1'0000'0061ULL, {0}, {"Fixed Layout('a') timeout"}},  // the low 32 bits name the character
      {9999, {65535}, {no_code, "Fixed Layout('\\0') timeout"}},
      {9999 + 0xD800, {65535}, {no_code, "Fixed Layout('\\0') timeout"}},
      {9999 + 0x110000, {65535}, {no_code, "Fixed Layout('\\0') timeout"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    poster_.posted.clear();
    log_.clear();
    kestrin::macos::Kestrin::reset_report_throttles();
    service_.set_key_held(KeyCode{c.code}, true);
    service_.release_pressed_keys(true);
    queue_.run_pending();
    EXPECT_EQ(posted_codes(), c.posted);
    std::vector<std::string> lines;
    for (const auto& line : log_.texts()) {
      if (!line.starts_with("Create keyboard map")) lines.push_back(line);
    }
    EXPECT_EQ(lines, c.lines);
  }
  EXPECT_EQ(injectors_made_, 1);
}

TEST_F(InputServiceTest, RawKeysNeedAnEventTapLocation) {
  service_.set_key_held(RawKey{3, 4}, true);
  service_.set_key_held(RawKey{5, 6}, true);
  service_.release_pressed_keys(true);
  queue_.run_pending();
  clock_.advance(milliseconds(5000));
  service_.inject_raw_key_up(RawKey{7, 8});
  EXPECT_THAT(raw_keys_.released, IsEmpty());
  EXPECT_THAT(log_.texts(), ElementsAre("Failed to inject macOS key-up: virtual input is not initialized",
                                        "Failed to inject macOS key-up: virtual input is not initialized (x2)"));
  EXPECT_EQ(injectors_made_, 0);

  raw_keys_.located = true;
  service_.set_key_held(RawKey{3, 4}, true);
  service_.release_pressed_keys(true);
  queue_.run_pending();
  ASSERT_EQ(raw_keys_.released.size(), 1U);
  EXPECT_EQ(raw_keys_.released[0], (RawKey{3, 4}));
}

// The wait that ends the process after an at-exit release, against a queue of its own thread.
TEST(InputServiceWait, WaitsForTheQueuedKeyUpsButNotForEver) {
  platform::testing::ManualClock clock;
  platform::SerialMainQueue queue;
  FakeKeyEventPoster poster;
  FakeKeyboardLayoutSource layouts;
  RecordingRawKeys raw_keys;
  InputService service([&] { return std::make_unique<kestrin::macos::Kestrin>(poster, layouts); }, raw_keys, queue,
                       clock);
  for (std::uint64_t code = 1; code <= 20; ++code) service.set_key_held(KeyCode{code}, true);
  service.release_pressed_keys(true);
  EXPECT_TRUE(service.wait_for_queued_key_ups(std::chrono::seconds(10)));
  EXPECT_EQ(poster.posted.size(), 20U);

  std::promise<void> unblock;
  auto blocked = unblock.get_future().share();
  queue.async([blocked] { blocked.wait(); });
  service.set_key_held(KeyCode{1}, true);
  service.release_pressed_keys(true);
  EXPECT_FALSE(service.wait_for_queued_key_ups(milliseconds(10)));
  unblock.set_value();
  EXPECT_TRUE(service.wait_for_queued_key_ups(std::chrono::seconds(10)));
  EXPECT_EQ(poster.posted.size(), 21U);
}

}  // namespace
}  // namespace marovane::server::input_service
