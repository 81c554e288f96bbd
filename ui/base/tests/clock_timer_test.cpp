// A one-shot timer on a window's clock: restarting, cancelling and destroying it each keep an
// earlier start from firing.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "base/clock_timer.h"

namespace marovane::ui {
namespace {

// Delayed steps that run only when the test says so.
struct HeldSteps {
  std::vector<std::function<void()>> steps;
  UiClock clock() {
    UiClock clock;
    clock.later = [this](std::chrono::milliseconds, std::function<void()> step) { steps.push_back(std::move(step)); };
    return clock;
  }
  void runAll() {
    auto due = std::move(steps);
    for (auto& step : due) step();
  }
};

TEST(ClockTimer, OnlyTheLatestStartFires) {
  HeldSteps held;
  int fired = 0;
  ClockTimer timer(held.clock());
  timer.start(std::chrono::milliseconds(10), [&] { fired += 1; });
  timer.start(std::chrono::milliseconds(10), [&] { fired += 10; });
  EXPECT_TRUE(timer.isActive());
  held.runAll();
  EXPECT_EQ(fired, 10);
  EXPECT_FALSE(timer.isActive());

  timer.start(std::chrono::milliseconds(10), [&] { fired += 100; });
  timer.cancel();
  EXPECT_FALSE(timer.isActive());
  held.runAll();
  EXPECT_EQ(fired, 10);

  {
    ClockTimer gone(held.clock());
    gone.start(std::chrono::milliseconds(10), [&] { fired += 1000; });
  }
  held.runAll();
  EXPECT_EQ(fired, 10);
}

}  // namespace
}  // namespace marovane::ui
