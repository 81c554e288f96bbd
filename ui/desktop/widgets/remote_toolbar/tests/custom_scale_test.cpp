// The custom zoom controls: the track with its detent, and the menu row over a session of the
// stand-in core with the store 300 ms after the last change on the window's clock.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QToolButton>

#include "desktop/widgets/remote_toolbar/custom_scale_menu_controls.h"
#include "desktop/widgets/remote_toolbar/custom_scale_track.h"
#include "desktop/widgets/remote_toolbar/percent_thumb_slider.h"
#include "libmarovane_test_controls.h"
#include "session_test_support.h"
#include "vqx_common/testing/log_capture.h"

namespace marovane::ui::testing {
namespace {

using namespace std::chrono_literals;
using namespace marovane::ui::custom_scale;

TEST(CustomScaleTrackTest, HundredSitsAtAThirdWithADetentAndTheMappingsInvertEachOther) {
  const struct {
    double pos;
    int percent;
  } positions[] = {{0.0, 5}, {-0.5, 5}, {1.0, 1000}, {2.0, 1000}, {1.0 / 3, 100}, {1.0 / 6, 53}, {2.0 / 3, 550}};
  for (const auto& c : positions) EXPECT_EQ(mapPosToPercent(c.pos), c.percent) << c.pos;

  EXPECT_EQ(snapNormalizedPos(1.0 / 3 + 0.0059), 1.0 / 3);
  EXPECT_EQ(snapNormalizedPos(1.0 / 3 - 0.0059), 1.0 / 3);
  EXPECT_NE(snapNormalizedPos(1.0 / 3 + 0.0061), 1.0 / 3);
  EXPECT_EQ(snapNormalizedPos(-0.1), 0.0);
  EXPECT_EQ(snapNormalizedPos(1.1), 1.0);

  for (int percent = 5; percent <= 1000; ++percent) {
    ASSERT_EQ(mapPosToPercent(mapPercentToPos(percent)), percent);
  }
  EXPECT_EQ(mapPercentToPos(100), 1.0 / 3);
  EXPECT_EQ(mapPercentToPos(2), 0.0);
}

class CustomScaleMenuTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    startSession();
  }
  template <typename T>
  void run(QCoro::Task<T> task) {
    auto outcome = settle(std::move(task));
    ASSERT_TRUE(pumpUntil([&] { return outcome->done; }));
  }
  void store(const char* percent) {
    run(ffi->bridge().sessionSetUiOption(ffi->sessionId(), QStringLiteral("custom_scale_percent"), QString::fromLatin1(percent)));
  }
  // Opens the row and lets it read the stored percentage.
  void open() {
    controls = std::make_unique<CustomScaleMenuControls>(ffi, [this](int percent) { changes.push_back(percent); });
    ASSERT_TRUE(pumpUntil([] { return !callsOf("session_get_ui_option").empty(); }));
    deliverReplies();
  }
  // The percentages stored so far, in order.
  static std::vector<std::string> stored() {
    std::vector<std::string> values;
    for (const auto& call : callsOf("session_set_ui_option")) values.push_back(call["v"].get<std::string>());
    return values;
  }
  void waitForStores(std::size_t count) {
    ASSERT_TRUE(pumpUntil([&] { return stored().size() >= count; }));
  }
  void drag(double pos) { controls->slider()->setValue(int(std::lround(pos * kSliderDivisions))); }

  std::unique_ptr<CustomScaleMenuControls> controls;
  std::vector<int> changes;
};

TEST_F(CustomScaleMenuTest, StepsMoveTheThumbAndTheDragStoresOnlyItsLastValue) {
  open();
  EXPECT_EQ(controls->controls().scaleValue(), 100);
  EXPECT_EQ(controls->slider()->value(), 332);
  EXPECT_EQ(controls->slider()->thumbText(), QStringLiteral("100%"));
  EXPECT_EQ(controls->decreaseButton()->toolTip(), QStringLiteral("Decrease"));

  controls->increaseButton()->click();
  EXPECT_EQ(controls->controls().scaleValue(), 101);
  EXPECT_EQ(controls->slider()->value(), int(std::lround(mapPercentToPos(101) * kSliderDivisions)));
  EXPECT_EQ(controls->slider()->thumbText(), QStringLiteral("101%"));
  EXPECT_EQ(changes, std::vector<int>{101});

  // A quick drag: every step is shown and reported, one store follows 300 ms after the last.
  for (double pos : {0.5, 0.6, 0.8}) drag(pos);
  EXPECT_EQ(changes.size(), 4u);
  EXPECT_EQ(controls->controls().scaleValue(), mapPosToPercent(0.8));
  clock.advance(299ms);
  deliverReplies();
  EXPECT_TRUE(stored().empty());
  clock.advance(1ms);
  waitForStores(1);
  EXPECT_EQ(stored(), std::vector<std::string>{std::to_string(mapPosToPercent(0.8))});
  ASSERT_TRUE(pumpUntil([&] { return changes.size() == 5; })) << "the applied value is reported once more";
  // The session shows its custom zoom now.
  ASSERT_TRUE(pumpUntil([] { return !callsOf("session_set_view_style").empty(); }));
  EXPECT_EQ(callsOf("session_set_view_style").back()["value"], "custom");

  // Near 100 % the thumb snaps onto it.
  drag(1.0 / 3 + 0.004);
  EXPECT_EQ(controls->controls().scaleValue(), 100);
  EXPECT_EQ(controls->controls().sliderPos(), 1.0 / 3);
}

TEST_F(CustomScaleMenuTest, StartsFromTheStoredPercentSoABackToHundredIsStored) {
  store("150");
  open();
  EXPECT_EQ(controls->controls().scaleValue(), 150);
  EXPECT_EQ(controls->slider()->thumbText(), QStringLiteral("150%"));

  drag(1.0 / 3);
  clock.advance(300ms);
  waitForStores(2);
  EXPECT_EQ(stored().back(), "100");
}

TEST_F(CustomScaleMenuTest, AFailedReadOfTheStoredPercentIsLoggedAndKeepsHundred) {
  store("150");
  vqx::config::testing::LogCapture log({"App::custom_scale"});
  mvtest_fail_next("session_get_ui_option", "1", "broken");
  open();
  EXPECT_EQ(controls->controls().scaleValue(), 100);
  EXPECT_THAT(log.texts(), ::testing::Contains(::testing::StartsWith("[CustomScale] Failed to get initial value: ")));
}

TEST_F(CustomScaleMenuTest, AStepAtTheBoundStoresNothingNew) {
  store("5");
  open();
  controls->decreaseButton()->click();
  EXPECT_EQ(controls->controls().scaleValue(), 5);
  EXPECT_EQ(changes, std::vector<int>{5});
  clock.advance(300ms);
  deliverReplies();
  EXPECT_EQ(stored().size(), 1u) << "only the test's own store";
}

TEST_F(CustomScaleMenuTest, AChangeStillWaitingWhenTheMenuClosesIsStored) {
  open();
  controls->increaseButton()->click();
  controls->increaseButton()->click();
  clock.advance(100ms);
  controls.reset();
  waitForStores(1);
  EXPECT_EQ(stored(), std::vector<std::string>{"102"});
  clock.advance(300ms);
  deliverReplies();
  EXPECT_EQ(stored().size(), 1u) << "stored once";
}

}  // namespace
}  // namespace marovane::ui::testing
