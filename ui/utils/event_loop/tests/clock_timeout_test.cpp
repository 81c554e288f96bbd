// A wait with a limit on a window's clock: the task's value when it ends first, the timeout when
// the limit passes first (the late value dropped), and, when both the task and the limit's sleep
// are released unsettled (their window went), the waiting coroutine and the one awaiting it
// freed, never resumed.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "common/window_context/pending_sleeps.h"
#include "utils/event_loop/clock_timeout.h"

namespace marovane::ui {
namespace {

using namespace std::chrono_literals;

// Delayed steps run by hand, the shortest delay first.
struct StepClock {
  std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> steps;
  UiClock clock() {
    UiClock clock;
    clock.nowMs = [] { return std::int64_t{0}; };
    clock.later = [this](std::chrono::milliseconds delay, std::function<void()> step) {
      steps.emplace_back(delay, std::move(step));
    };
    return clock;
  }
  void runNext() {
    auto next = std::min_element(steps.begin(), steps.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    ASSERT_NE(next, steps.end());
    auto step = std::move(next->second);
    steps.erase(next);
    step();
  }
};

struct Outcome {
  std::optional<int> value;
  bool timedOut = false;
  bool freed = false;
};

struct FreedProbe {
  Outcome* outcome;
  ~FreedProbe() { outcome->freed = true; }
};

QCoro::Task<int> answerAfter(UiClock clock, std::chrono::milliseconds delay) {
  co_await clock.sleep(delay);
  co_return 7;
}

QCoro::Task<void> waitWithLimit(UiClock clock, QCoro::Task<int> task, Outcome* outcome) {
  FreedProbe probe{outcome};
  try {
    QCoro::Task<int> limited = withTimeout(clock, std::move(task), 100ms, "answer");
    outcome->value = co_await std::move(limited);
  } catch (const ClockTimeoutError& error) {
    outcome->timedOut = std::string(error.what()) == "answer";
  }
}

TEST(ClockTimeoutTest, TheTaskOrTheLimitSettlesTheWaitAndReleasedBothFreeIt) {
  enum class End { taskFirst, limitFirst, bothReleasedLimitFirst, bothReleasedTaskFirst };
  struct Case {
    const char* what;
    End end;
    std::chrono::milliseconds taskDelay;
  };
  const Case cases[] = {
      {"the task ends first", End::taskFirst, 10ms},
      {"the limit passes first", End::limitFirst, 500ms},
      {"both are released, the limit's sleep first", End::bothReleasedLimitFirst, 500ms},
      {"both are released, the task first", End::bothReleasedTaskFirst, 500ms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome outcome;
    StepClock steps;
    PendingSleeps taskSleeps;
    PendingSleeps limitSleeps;
    (void)waitWithLimit(limitSleeps.gate(steps.clock()), answerAfter(taskSleeps.gate(steps.clock()), c.taskDelay),
                        &outcome);
    ASSERT_EQ(steps.steps.size(), 2U);
    switch (c.end) {
      case End::taskFirst:
        steps.runNext();
        EXPECT_EQ(outcome.value, 7);
        EXPECT_FALSE(outcome.timedOut);
        break;
      case End::limitFirst:
        steps.runNext();
        EXPECT_TRUE(outcome.timedOut);
        steps.runNext();  // the late answer is dropped
        EXPECT_FALSE(outcome.value);
        break;
      case End::bothReleasedLimitFirst:
      case End::bothReleasedTaskFirst:
        (c.end == End::bothReleasedLimitFirst ? limitSleeps : taskSleeps).release();
        EXPECT_FALSE(outcome.freed) << "the other can still settle it";
        (c.end == End::bothReleasedLimitFirst ? taskSleeps : limitSleeps).release();
        EXPECT_FALSE(outcome.value);
        EXPECT_FALSE(outcome.timedOut);
        while (!steps.steps.empty()) steps.runNext();  // late steps wake nothing
        EXPECT_FALSE(outcome.value);
        EXPECT_FALSE(outcome.timedOut);
        break;
    }
    EXPECT_TRUE(outcome.freed);
  }
}

}  // namespace
}  // namespace marovane::ui
