#include "models/tab_controller/tab_view_controllers.h"

#include <gtest/gtest.h>

namespace marovane::ui {
namespace {

struct ScrollCase {
  double offset;
  int index;
  double target;
};

// Ten tabs over a bar 200 wide with 800 more to scroll: each tab counts as 100 wide.
TEST(TabScrollControllerTest, BringsATabIntoViewByTheLeastScroll) {
  const ScrollCase cases[] = {
      {0, 0, 0},     {0, 1, 0},     {0, 2, 100},    // just past the right edge
      {0, 9, 800},   {500, 4, 400}, {500, 5, 500},  // already shown: no move
      {500, 6, 500}, {500, 7, 600},
  };
  for (const auto& c : cases) {
    TabScrollController scroll;
    scroll.setItemCount(10);
    scroll.attach(200, 800);
    scroll.setOffset(c.offset);
    std::optional<double> animatedTo;
    scroll.animateTo = [&animatedTo](double target, std::chrono::milliseconds duration, const QEasingCurve&) {
      EXPECT_EQ(duration, std::chrono::milliseconds(300));
      animatedTo = target;
    };
    scroll.scrollToItem(c.index);
    EXPECT_EQ(animatedTo.value_or(c.offset), c.target) << "from " << c.offset << " to tab " << c.index;
    if (c.target == c.offset) {
      EXPECT_FALSE(animatedTo) << "no animation when nothing moves";
    }
  }
}

TEST(TabScrollControllerTest, TheTargetStaysInsideTheScrollRange) {
  TabScrollController scroll;
  scroll.setItemCount(3);
  scroll.attach(500, 0);  // everything fits
  scroll.scrollToItem(2);
  EXPECT_EQ(scroll.offset(), 0);
  scroll.setItemCount(0);
  scroll.scrollToItem(0);
  EXPECT_EQ(scroll.offset(), 0);
}

TEST(TabScrollControllerTest, TheCurveEasesInAndOut) {
  QEasingCurve curve = TabScrollController::scrollCurve();
  EXPECT_NEAR(curve.valueForProgress(0), 0, 1e-6);
  EXPECT_NEAR(curve.valueForProgress(1), 1, 1e-6);
  EXPECT_GT(curve.valueForProgress(0.5), 0.5) << "most of the way by half time";
}

}  // namespace
}  // namespace marovane::ui
