#include "common/options/wakelock_manager.h"

#include <gtest/gtest.h>

#include "common/options/option_helpers.h"
#include "common/options/wakelock.h"
#include "shell_test_support.h"

namespace marovane::ui {
namespace {

using testing::queueAnswer;

class CountingWakelock : public Wakelock {
 public:
  void enable() override { ++enables; }
  void disable() override { ++disables; }
  int enables = 0;
  int disables = 0;
};

class WakelockManagerTest : public testing::StandinTest {
 protected:
  OptionHelpers options{bridge};
  CountingWakelock wakelock;
  WakelockManager manager{options, wakelock};
};

TEST_F(WakelockManagerTest, TheDisplayStaysAwakeWhileAnyViewHoldsAKey) {
  manager.enable(QStringLiteral("a"));
  manager.enable(QStringLiteral("b"));
  manager.enable(QStringLiteral("a"));  // restored again: still one key
  EXPECT_EQ(wakelock.enables, 1);
  manager.disable(QStringLiteral("a"));
  EXPECT_TRUE(manager.isOn());
  EXPECT_EQ(wakelock.disables, 0);
  manager.disable(QStringLiteral("b"));
  EXPECT_FALSE(manager.isOn());
  EXPECT_EQ(wakelock.disables, 1);
  manager.disable(QStringLiteral("b"));
  EXPECT_EQ(wakelock.disables, 1) << "released once";
  EXPECT_EQ(testing::journal()[0]["args"]["key"], "keep-awake-during-outgoing-sessions");
}

TEST_F(WakelockManagerTest, TheOptionOffAddsNothingButDisablingStillWorks) {
  manager.enable(QStringLiteral("a"));
  queueAnswer("main_get_local_option", "N");
  manager.enable(QStringLiteral("b"));
  manager.disable(QStringLiteral("a"));
  EXPECT_FALSE(manager.isOn()) << "b was never added";
  EXPECT_EQ(wakelock.enables, 1);
  EXPECT_EQ(wakelock.disables, 1);
}

}  // namespace
}  // namespace marovane::ui
