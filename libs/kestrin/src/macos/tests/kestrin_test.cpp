#include <chrono>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/log_throttle.h"
#include "macos/kestrin.h"
#include "macos/key_codes.h"
#include "macos/testing/fake_key_event_poster.h"
#include "macos/testing/fake_keyboard_layout_source.h"
#include "vqx_common/testing/log_capture.h"

namespace kestrin::macos {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::FakeKeyboardLayoutSource;
using testing::FakeKeyEventPoster;

class ManualMonotonicClock final : public vqx::config::MonotonicClock {
 public:
  std::chrono::steady_clock::time_point now() const override { return now_; }
  void advance(std::chrono::milliseconds span) { now_ += span; }

 private:
  std::chrono::steady_clock::time_point now_{std::chrono::hours(1)};
};

class KestrinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vqx::config::set_monotonic_clock(&clock_);
    Kestrin::reset_report_throttles();
    layouts_.keyboard_input_source = FakeKeyboardLayoutSource::layout(u"com.apple.keylayout.US");
    layouts_.typed = FakeKeyboardLayoutSource::us_keys();
  }
  void TearDown() override {
    Kestrin::reset_report_throttles();
    vqx::config::set_monotonic_clock(nullptr);
  }

  std::vector<std::uint16_t> posted_codes() const {
    std::vector<std::uint16_t> codes;
    for (const auto& posted : poster_.posted) codes.push_back(posted.event.key_code);
    return codes;
  }

  ManualMonotonicClock clock_;
  FakeKeyEventPoster poster_;
  FakeKeyboardLayoutSource layouts_;
  vqx::config::testing::LogCapture log_{{"kestrin::macos::macos_impl"}};
};

TEST_F(KestrinTest, KeyUpsCarryTheKeysCodeTheMarkAndNoFlags) {
  poster_.source_flags = 0x20000;  // shift, as the source's state has it
  Kestrin kestrin(poster_, layouts_);
  const std::pair<KestrinKey, std::uint16_t> cases[] = {
      {KestrinKey::Raw{122}, 122},  {NamedKey::F1, 122},       {NamedKey::VolumeUp, 72},
      {NamedKey::VolumeDown, 73},   {NamedKey::Mute, 74},      {NamedKey::Alt, 58},
      {NamedKey::Option, 58},       {NamedKey::Super, 55},     {NamedKey::RWin, 54},
      {NamedKey::Numpad7, 89},      {NamedKey::Numpad8, 91},   {NamedKey::NumLock, 71},
      {NamedKey::RightAlt, 61},     {NamedKey::F12, 111},
  };
  for (const auto& [key, code] : cases) {
    poster_.posted.clear();
    kestrin.key_up(key);
    ASSERT_EQ(poster_.posted.size(), 1U) << to_text(key);
    const auto& posted = poster_.posted[0];
    EXPECT_EQ(posted.location, EventTapLocation::Hid);
    EXPECT_EQ(posted.event, (KeyboardEvent{code, false, 0, {{kEventSourceUserData, kInjectedEventMark}}}))
        << to_text(key);
  }
  EXPECT_THAT(log_.texts(), IsEmpty());
}

TEST_F(KestrinTest, F11KeepsTheSourcesFlagsWhenTheInjectorHasNone) {
  poster_.source_flags = 0x100000;
  Kestrin kestrin(poster_, layouts_);
  kestrin.key_up(NamedKey::F11);
  kestrin.key_up(NamedKey::F10);
  ASSERT_EQ(poster_.posted.size(), 2U);
  EXPECT_EQ(poster_.posted[0].event.flags, 0x100000U);
  EXPECT_EQ(poster_.posted[1].event.flags, 0U);

  // The injector's own flags, when it has some, go on every key; kept flags stay on every key.
  FakeKeyEventPoster direct;
  post_keyboard_event(direct, 0x40000, false, {103, false, 0x100000, {}}, 103);
  post_keyboard_event(direct, 0, true, {96, false, 0x100000, {}}, 96);
  EXPECT_EQ(direct.posted[0].event.flags, 0x40000U);
  EXPECT_EQ(direct.posted[1].event.flags, 0x100000U);
}

TEST_F(KestrinTest, KeysWithoutACodeAreReportedAndStillPostedAs65535) {
  Kestrin kestrin(poster_, layouts_);
  kestrin.key_up(NamedKey::Insert);
  EXPECT_THAT(posted_codes(), ElementsAre(kNoKeyCode));
  EXPECT_THAT(log_.texts(), ElementsAre("Cannot map macOS Kestrin key-up to a keycode"));
  clock_.advance(std::chrono::seconds(5));
  kestrin.key_up(NamedKey::Apps);
  EXPECT_THAT(posted_codes(), ElementsAre(kNoKeyCode, kNoKeyCode));
  EXPECT_EQ(log_.lines().back().level, spdlog::level::err);
}

TEST_F(KestrinTest, EachFailureIsThrottledOnItsOwnWithTheCountOfRefusedCalls) {
  poster_.source_available = false;
  Kestrin kestrin(poster_, layouts_);
  for (int i = 0; i < 3; ++i) {
    kestrin.key_up(NamedKey::Escape);
    clock_.advance(std::chrono::seconds(1));
  }
  EXPECT_THAT(log_.texts(), ElementsAre("Failed to inject macOS Kestrin key-up: event source is not initialized"));
  // A different failure has its own throttle and is let through at once.
  kestrin.key_up(NamedKey::Kana);
  clock_.advance(std::chrono::seconds(2));
  kestrin.key_up(NamedKey::Escape);
  EXPECT_THAT(log_.texts(),
              ElementsAre("Failed to inject macOS Kestrin key-up: event source is not initialized",
                          "Cannot map macOS Kestrin key-up to a keycode",
                          "Failed to inject macOS Kestrin key-up: event source is not initialized (x4)"));
  EXPECT_THAT(poster_.posted, IsEmpty());
}

TEST_F(KestrinTest, AFourthFailureFiveSecondsAfterTheLineCountsThree) {
  poster_.events_available = false;
  Kestrin kestrin(poster_, layouts_);
  for (int i = 0; i < 3; ++i) kestrin.key_up(NamedKey::Escape);
  clock_.advance(std::chrono::seconds(5));
  kestrin.key_up(NamedKey::Escape);
  EXPECT_THAT(log_.texts(),
              ElementsAre("Failed to inject macOS Kestrin key-up: could not create keyboard event",
                          "Failed to inject macOS Kestrin key-up: could not create keyboard event (x3)"));
  EXPECT_THAT(poster_.posted, IsEmpty());
}

TEST_F(KestrinTest, CharactersFindTheirKeyOnTheCurrentLayout) {
  layouts_.typed[35] = u"\u00e4";  // a layout where the p key types a-umlaut
  layouts_.typed[5] = u"a";        // and the g key types a too
  layouts_.typed[40] = u"A";
  Kestrin kestrin(poster_, layouts_);
  struct Case {
    char32_t character;
    std::uint16_t code;
  };
  const Case cases[] = {
      {U'1', 18},       // digits and "=" take the main keys' fixed codes
      {U'=', 24},
      {U'a', 5},        // two keys: the higher code
      {U'\u00e4', 35},  // found on the layout
      {U'A', 40},       // a capital letter only when a key types it
      {U'B', kNoKeyCode},
      {U'q', 12},       // not on the layout: the fixed table
      {U'\u00f6', kNoKeyCode},
  };
  for (const auto& c : cases) EXPECT_EQ(kestrin.layout_key_code(c.character), c.code) << static_cast<int>(c.character);
  EXPECT_EQ(layouts_.translations, 128);  // one map, built once
  EXPECT_THAT(log_.texts(), ElementsAre("Create keyboard map for com.apple.keylayout.US"));

  kestrin.key_up(KestrinKey::Layout{U'a'});
  EXPECT_THAT(posted_codes(), ElementsAre(5));
}

TEST_F(KestrinTest, DigitsNeverConsultTheLayout) {
  Kestrin kestrin(poster_, layouts_);
  EXPECT_EQ(kestrin.layout_key_code(U'1'), 18);  // the keypad's 1 (83) would win on the layout
  EXPECT_EQ(kestrin.layout_key_code(U'='), 24);
  EXPECT_EQ(layouts_.translations, 0);
}

TEST_F(KestrinTest, OnAUsLayoutAUmlautHasNoKey) {
  Kestrin kestrin(poster_, layouts_);
  EXPECT_EQ(kestrin.layout_key_code(U'a'), 0);
  EXPECT_EQ(kestrin.layout_key_code(U'\u00e4'), kNoKeyCode);
}

TEST_F(KestrinTest, SourcesWithoutLayoutDataFallThroughToTheFixedTable) {
  struct Case {
    std::optional<InputSource> keyboard, layout, ascii;
    std::uint16_t expected_a;  // the g key types a on the layout (5), the fixed table says 0
    int translations;
  };
  const InputSource input_method{false, std::nullopt, u"com.apple.inputmethod.Kotoeri"};
  const InputSource layout = FakeKeyboardLayoutSource::layout(u"com.apple.keylayout.German");
  const Case cases[] = {
      {input_method, layout, std::nullopt, 5, 128},
      {input_method, std::nullopt, layout, 5, 128},
      {input_method, input_method, input_method, 0, 0},
      {std::nullopt, std::nullopt, std::nullopt, 0, 0},
      {InputSource{true, std::nullopt, u"x"}, layout, layout, 0, 0},           // data without bytes
      {InputSource{true, std::vector<std::uint8_t>{1}, std::nullopt}, layout, layout, 0, 0},  // no ID
      {FakeKeyboardLayoutSource::layout(std::u16string(255, u'x')), layout, layout, 0, 0},  // ID too long
      {FakeKeyboardLayoutSource::layout(std::u16string(1, char16_t{0xD800})), layout, layout, 0, 0},
  };
  for (const auto& c : cases) {
    FakeKeyboardLayoutSource layouts;
    layouts.keyboard_input_source = c.keyboard;
    layouts.keyboard_layout_input_source = c.layout;
    layouts.ascii_capable_input_source = c.ascii;
    layouts.typed = {{5, u"a"}};
    Kestrin kestrin(poster_, layouts);
    EXPECT_EQ(kestrin.layout_key_code(U'a'), c.expected_a);
    EXPECT_EQ(layouts.translations, c.translations);
  }
}

TEST_F(KestrinTest, AMapIsKeptPerInputSourceIdAndNeverRefreshed) {
  Kestrin kestrin(poster_, layouts_);
  EXPECT_EQ(kestrin.layout_key_code(U'a'), 0);
  layouts_.typed[0] = u"q";  // the same ID with another assignment keeps its old map
  EXPECT_EQ(kestrin.layout_key_code(U'a'), 0);
  // An ID cut at its first zero names the same map.
  layouts_.keyboard_input_source = FakeKeyboardLayoutSource::layout(std::u16string(u"com.apple.keylayout.US\0more", 27));
  EXPECT_EQ(kestrin.layout_key_code(U'a'), 0);
  EXPECT_EQ(layouts_.translations, 128);
  layouts_.keyboard_input_source = FakeKeyboardLayoutSource::layout(u"com.apple.keylayout.French");
  EXPECT_EQ(kestrin.layout_key_code(U'q'), 0);
  EXPECT_EQ(layouts_.translations, 256);
}

TEST_F(KestrinTest, TheDoubleClickIntervalIsReadOnceAtConstruction) {
  EXPECT_EQ(Kestrin(poster_, layouts_).double_click_interval_ms(), 500U);  // no event class here
  poster_.double_click_interval_seconds = 0;
  EXPECT_EQ(Kestrin(poster_, layouts_).double_click_interval_ms(), 500U);
  poster_.double_click_interval_seconds = 0.25;
  EXPECT_EQ(Kestrin(poster_, layouts_).double_click_interval_ms(), 250U);
  poster_.double_click_interval_seconds = 1e12;
  EXPECT_EQ(Kestrin(poster_, layouts_).double_click_interval_ms(), 4294967295U);
  EXPECT_THAT(log_.texts(), ElementsAre("double click interval: 250ms", "double click interval: 4294967295ms"));
}

}  // namespace
}  // namespace kestrin::macos
