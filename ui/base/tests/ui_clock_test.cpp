// The real clock: its sleep ends on the Qt loop, never within the call, once its delay has passed.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include "base/ui_clock.h"

namespace marovane::ui {
namespace {

using namespace std::chrono_literals;

QCoro::Task<void> sleepThenWake(UiClock clock, std::chrono::milliseconds delay, bool* woke) {
  co_await clock.sleep(delay);
  *woke = true;
}

TEST(UiClockTest, TheSystemClocksSleepEndsOnTheLoopOnceItsDelayHasPassed) {
  for (const auto delay : {0ms, 50ms}) {
    SCOPED_TRACE(delay.count());
    bool woke = false;
    QElapsedTimer waited;
    waited.start();
    QCoro::Task<void> sleeper = sleepThenWake(UiClock::system(), delay, &woke);
    EXPECT_FALSE(woke);
    ASSERT_TRUE(QTest::qWaitFor([&] { return woke; }, 5000));
    // Qt's coarse timers may fire up to 5% early.
    EXPECT_GE(waited.elapsed(), delay.count() * 95 / 100);
  }
}

}  // namespace
}  // namespace marovane::ui
