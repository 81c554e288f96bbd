// The sleeps on a window's clock: one that ends while the window lives resumes its coroutine;
// one that the window goes before is released with the coroutines waiting on it alone, never
// resumed, while the window's core is still there (also when it began while the window's
// objects went), and the clock's late step then reaches nothing.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "shell_test_support.h"

namespace marovane::ui::testing {
namespace {

using namespace std::chrono_literals;

struct Seen {
  bool resumed = false;
  bool freed = false;
  bool bridgeThere = false;  // when the frame went
};

// A local of the sleeping coroutine: notes when its frame goes, and whether the window's bridge
// (which goes with its PlatformFFI) was still there.
struct FrameProbe {
  bridge::WindowBridgeSlot* slot;
  Seen* seen;
  ~FrameProbe() {
    seen->freed = true;
    seen->bridgeThere = slot->runtime() != nullptr;
  }
};

QCoro::Task<void> sleepsHolding(UiClock clock, bridge::WindowBridgeSlot* slot, Seen* seen) {
  FrameProbe probe{slot, seen};
  co_await clock.sleep(5s);
  seen->resumed = true;
}

QCoro::Task<void> awaitsASleep(UiClock clock, bridge::WindowBridgeSlot* slot, Seen* seen) {
  FrameProbe probe{slot, seen};
  co_await [](UiClock time) -> QCoro::Task<void> { co_await time.sleep(5s); }(clock);
  seen->resumed = true;
}

// Begins a sleep from its destructor, as a page's texture disposal does.
struct SleepsWhenItGoes {
  WindowContext& window;
  Seen& seen;
  ~SleepsWhenItGoes() { bridge::runLogged(sleepsHolding(window.clock(), &window.bridgeSlot(), &seen), "sleep"); }
};

class WindowSleepsTest : public StandinTest {
 protected:
  void SetUp() override {
    StandinTest::SetUp();
    window = startedWindow(time.clock());
    ASSERT_TRUE(window);
  }

  ManualClock time;
  std::unique_ptr<WindowContext> window;
};

TEST_F(WindowSleepsTest, ASleepThatEndsWhileTheWindowLivesResumesItsCoroutine) {
  Seen seen;
  bridge::runLogged(sleepsHolding(window->clock(), &window->bridgeSlot(), &seen), "sleep");
  EXPECT_EQ(window->pendingSleeps(), 1U);
  time.advance(4s);
  EXPECT_FALSE(seen.resumed);
  time.advance(1s);
  EXPECT_TRUE(seen.resumed);
  EXPECT_TRUE(seen.freed);
  EXPECT_EQ(window->pendingSleeps(), 0U);
}

TEST_F(WindowSleepsTest, TheWindowReleasesItsSleepsBeforeItsCoreGoes) {
  enum class Start { dropped, throughAnAwaitedTask, runLogged, heldByTheTest, fromADestructorAsTheWindowGoes };
  struct Case {
    const char* what;
    Start start;
  };
  const Case cases[] = {
      {"a coroutine whose task was dropped", Start::dropped},
      {"a coroutine awaiting a task that sleeps", Start::throughAnAwaitedTask},
      {"a call run without waiting for it", Start::runLogged},
      {"a task the test still holds", Start::heldByTheTest},
      {"a sleep begun while the window's objects go", Start::fromADestructorAsTheWindowGoes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!window) window = startedWindow(time.clock());
    ASSERT_TRUE(window);
    Seen seen;
    std::optional<QCoro::Task<void>> held;
    bridge::WindowBridgeSlot testSlot;
    bridge::WindowBridgeSlot* slot = &window->bridgeSlot();
    switch (c.start) {
      case Start::dropped:
        (void)sleepsHolding(window->clock(), slot, &seen);
        break;
      case Start::throughAnAwaitedTask:
        (void)awaitsASleep(window->clock(), slot, &seen);
        break;
      case Start::runLogged:
        bridge::runLogged(awaitsASleep(window->clock(), slot, &seen), "sleep");
        break;
      case Start::heldByTheTest:
        // Freed after the window went: its probe looks at a slot of the test's own.
        held.emplace(sleepsHolding(window->clock(), &testSlot, &seen));
        break;
      case Start::fromADestructorAsTheWindowGoes:
        window->services().own(std::make_unique<SleepsWhenItGoes>(SleepsWhenItGoes{*window, seen}));
        break;
    }
    EXPECT_FALSE(seen.freed);

    window.reset();
    if (c.start == Start::heldByTheTest) {
      // Its frame is the task's to free: it stays, never resumed, until the task goes.
      EXPECT_FALSE(seen.freed);
      held.reset();
      EXPECT_TRUE(seen.freed);
    } else {
      EXPECT_TRUE(seen.freed);
      EXPECT_TRUE(seen.bridgeThere);
    }
    // The clock's step for the released sleep finds nothing to wake.
    time.advance(1min);
    EXPECT_FALSE(seen.resumed);
    EXPECT_EQ(time.pending(), 0U);
  }
}

TEST(PendingSleepsTest, AGateOpensOnTheClocksStepAndAReleasedOneNever) {
  ManualClock time;
  Seen first;
  Seen second;
  bridge::WindowBridgeSlot slot;
  auto sleeps = std::make_unique<PendingSleeps>();
  const UiClock clock = sleeps->gate(time.clock());
  EXPECT_EQ(clock.nowMs(), time.now());
  (void)sleepsHolding(clock, &slot, &first);
  sleeps->release();
  EXPECT_TRUE(first.freed);
  // A sleep after a release is kept again, and ends as the clock moves on.
  (void)sleepsHolding(clock, &slot, &second);
  EXPECT_EQ(sleeps->sleeping(), 1U);
  time.advance(5s);
  EXPECT_TRUE(second.resumed);
  EXPECT_FALSE(first.resumed);
}

}  // namespace
}  // namespace marovane::ui::testing
