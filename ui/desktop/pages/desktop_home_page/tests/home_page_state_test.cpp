// The home page's background duties: the poll at once and every second, the "stop-service" flag
// it shares, the permissions it watches, and a round never overlapping the one before.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "common/window_context/window_context.h"
#include "desktop/pages/desktop_home_page/home_page_state.h"
#include "generated_bridge/marovane_impl.h"
#include "libmarovane_test_controls.h"
#include "models/platform_model/platform_ffi.h"
#include "shell_test_controls.h"
#include "shell_test_support.h"

namespace marovane::ui::testing {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

class HomePageStateTest : public StandinTest {
 protected:
  void SetUp() override {
    StandinTest::SetUp();
    context = startedWindow(time.clock());
    ASSERT_TRUE(context);
    state = std::make_unique<DesktopHomePageState>(*context);
  }
  void TearDown() override {
    state.reset();
    context.reset();
    StandinTest::TearDown();
  }
  std::size_t count(const char* op) {
    const auto ops = journalOps();
    return std::size_t(std::count(ops.begin(), ops.end(), op));
  }
  // Moves time on and lets every round that started finish.
  void tick(std::chrono::milliseconds by) {
    time.advance(by);
    for (int i = 0; i < 10; ++i) deliverReplies();
  }

  ManualClock time;
  std::unique_ptr<WindowContext> context;
  std::unique_ptr<DesktopHomePageState> state;
};

TEST_F(HomePageStateTest, PollsAtOnceThenEverySecondUntilDisposed) {
  mvtest_reset();
  state->initState();
  EXPECT_TRUE(context->registry().find<ObservableFlag>(u"stop-service"_s));
  tick(0ms);
  EXPECT_EQ(count("main_get_my_id"), 1u);
  EXPECT_EQ(count("main_get_error"), 1u);
  tick(1000ms);
  tick(1000ms);
  EXPECT_EQ(count("main_get_error"), 3u);
  // Not incoming-only: no permission is asked about until a card's Configure.
  EXPECT_EQ(count("main_is_can_screen_recording"), 0u);
  state->dispose();
  EXPECT_FALSE(context->registry().find<ObservableFlag>(u"stop-service"_s));
  tick(3000ms);
  EXPECT_EQ(count("main_get_error"), 3u);
}

TEST_F(HomePageStateTest, AStopServiceChangeIsSeenWithinOneRound) {
  state->initState();
  tick(0ms);
  QSignalSpy rebuilds(state.get(), &DesktopHomePageState::rebuildRequested);
  auto stored = settle(bridge.mainSetOption(u"stop-service"_s, u"Y"_s));
  ASSERT_TRUE(pumpUntil([&] { return stored->done; }));
  tick(1000ms);
  EXPECT_TRUE(state->serviceStopped()->value());
  EXPECT_TRUE(context->registry().find<ObservableFlag>(u"stop-service"_s)->value());
  EXPECT_EQ(rebuilds.count(), 1);
}

TEST_F(HomePageStateTest, AWatchedPermissionIsAskedWithoutPromptUntilGranted) {
  state->initState();
  tick(0ms);
  mvtest_reset();
  QSignalSpy rebuilds(state.get(), &DesktopHomePageState::rebuildRequested);
  state->watchAccessibility = true;
  tick(1000ms);
  EXPECT_FALSE(state->watchAccessibility);
  EXPECT_EQ(rebuilds.count(), 1);
  const auto asked = journal();
  std::size_t checks = 0;
  for (const auto& call : asked) {
    if (call["op"] != "main_is_process_trusted") continue;
    ++checks;
    EXPECT_EQ(call["args"]["prompt"], false);
  }
  EXPECT_EQ(checks, 1u);
  tick(1000ms);
  EXPECT_EQ(count("main_is_process_trusted"), 1u);
}

TEST_F(HomePageStateTest, ARoundThatComesWhileOneWaitsIsSkipped) {
  state->initState();
  tick(0ms);
  mvtest_reset();
  mvtest_hold("main_get_error");
  tick(1000ms);
  tick(1000ms);
  tick(1000ms);
  EXPECT_EQ(count("main_get_my_id"), 1u);
  queueAnswer("main_get_error", "disk full");
  mvtest_release("main_get_error");
  tick(0ms);
  tick(1000ms);
  EXPECT_EQ(count("main_get_my_id"), 2u);
}

}  // namespace
}  // namespace marovane::ui::testing
