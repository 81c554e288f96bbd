#include "common/options/remote_input_block.h"

#include <gtest/gtest.h>

#include "libmarovane_test_controls.h"
#include "shell_test_controls.h"
#include "shell_test_support.h"

namespace marovane::ui {
namespace {

using namespace std::chrono_literals;
using testing::deliverReplies;
using testing::journalOps;
using testing::queueAnswer;
using testing::settle;

class RemoteInputBlockTest : public testing::StandinTest {
 protected:
  testing::ManualClock time;
};

TEST_F(RemoteInputBlockTest, MouseInputLessThan120MsBeforeTheCheckBlocks) {
  const std::pair<int, bool> cases[] = {{0, true}, {119, true}, {120, false}, {5000, false}, {-30, true}};
  for (const auto& [age, expected] : cases) {
    std::optional<bool> blocked;
    const std::int64_t checkedAt = time.now();
    queueAnswer("main_get_mouse_time", double(checkedAt - age));
    auto done = settle(shouldBeBlocked(bridge, time.clock(), [&blocked](bool value) { blocked = value; }));
    deliverReplies();
    EXPECT_FALSE(done->done) << "the mouse time is read 120 ms after the check";
    EXPECT_EQ(journalOps().back(), "main_check_mouse_time");
    time.advance(119ms);
    deliverReplies();
    EXPECT_EQ(journalOps().back(), "main_check_mouse_time");
    time.advance(1ms);
    deliverReplies();
    ASSERT_TRUE(done->done) << done->errorText();
    EXPECT_EQ(journalOps().back(), "main_get_mouse_time");
    EXPECT_EQ(blocked, expected) << "mouse input " << age << " ms before the check";
  }
}

TEST_F(RemoteInputBlockTest, AGateThatSaysNoUnblocksWithoutAskingTheCore) {
  bool blocked = true;
  auto done = settle(shouldBeBlocked(
      bridge, time.clock(), [&blocked](bool value) { blocked = value; },
      []() -> QCoro::Task<bool> { co_return false; }));
  deliverReplies();
  ASSERT_TRUE(done->done);
  EXPECT_FALSE(blocked);
  EXPECT_TRUE(journalOps().empty());
}

TEST_F(RemoteInputBlockTest, AnOwnerThatWentDuringTheWaitStopsTheCheckBeforeTheCoreIsAskedAgain) {
  bool there = true;
  std::optional<bool> blocked;
  auto done = settle(shouldBeBlocked(
      bridge, time.clock(), [&blocked](bool value) { blocked = value; }, {}, [&there] { return there; }));
  deliverReplies();
  there = false;
  time.advance(120ms);
  deliverReplies();
  ASSERT_TRUE(done->done) << done->errorText();
  EXPECT_FALSE(blocked.has_value());
  EXPECT_EQ(journalOps(), std::vector<std::string>{"main_check_mouse_time"});
}

struct GateCase {
  const char* byPermissions;
  const char* accessMode;
  const char* allowConfig;
  bool canBlock;
};

TEST_F(RemoteInputBlockTest, ThePermissionsDecideFirstThenTheAccessMode) {
  const GateCase cases[] = {
      {"true", "view", "", false}, {"false", "full", "Y", true}, {"", "view", "Y", true},  {"", "full", "", false},
      {"", "custom", "Y", false},  {"", "custom", "", true},     {"maybe", "", "N", true},
  };
  for (const auto& c : cases) {
    mvtest_reset();
    queueAnswer("main_get_common", c.byPermissions);
    queueAnswer("main_get_option", c.accessMode);
    queueAnswer("main_get_option", c.allowConfig);
    auto canBlock = settle(canBeBlocked(bridge));
    ASSERT_TRUE(testing::pumpUntil([&] { return canBlock->done; })) << c.byPermissions;
    EXPECT_EQ(canBlock->value, c.canBlock) << c.byPermissions << " " << c.accessMode << " " << c.allowConfig;
    const bool decidedByPermissions = std::string(c.byPermissions) == "true" || std::string(c.byPermissions) == "false";
    auto calls = testing::journal();
    ASSERT_EQ(calls.size(), decidedByPermissions ? 1u : 3u);
    EXPECT_EQ(calls[0]["args"]["key"], "is-remote-modify-enabled-by-control-permissions");
    if (!decidedByPermissions) {
      EXPECT_EQ(calls[1]["args"]["key"], "access-mode");
      EXPECT_EQ(calls[2]["args"]["key"], "allow-remote-config-modification");
    }
    mvtest_clear_answers();
  }
}

}  // namespace
}  // namespace marovane::ui
