// What a window's start-up relies on of its non-session models: a refresh without a login asks
// nothing, and the Shift key is heard only in multi-selection mode.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "common/window_context/window_context.h"
#include "common/window_env/window_env.h"
#include "generated_bridge/marovane_impl.h"
#include "models/global_models/global_models.h"
#include "testing/fake_platform_plugins.h"
#include "models/platform_model/platform_ffi.h"
#include "libmarovane_test_controls.h"
#include "shell_test_controls.h"
#include "shell_test_support.h"

namespace marovane::ui::testing {
namespace {

class GlobalModelsTest : public StandinTest {
 protected:
  void SetUp() override {
    StandinTest::SetUp();
    context = std::make_unique<WindowContext>(std::make_shared<FakePlatformPlugins>());
    context->setCurrentDesktopType(DesktopType::main);
    auto started = settle(initEnv(*context, QStringLiteral("main")));
    ASSERT_TRUE(pumpUntil([&] { return started->done; }));
  }
  void TearDown() override {
    context.reset();
    StandinTest::TearDown();
  }
  template <typename T>
  void run(QCoro::Task<T> task) {
    auto done = settle(std::move(task));
    ASSERT_TRUE(pumpUntil([&] { return done->done; }));
    ASSERT_FALSE(done->error) << done->errorText();
  }
  std::unique_ptr<WindowContext> context;
};

TEST_F(GlobalModelsTest, UserRefreshWithoutLoginAsksNothing) {
  run(bridge.mainSetLocalOption(QStringLiteral("access_token"), QString()));
  mvtest_reset();
  UserModel& user = globalModels(*context).user;
  run(user.refreshCurrentUser());
  const auto ops = journalOps();
  EXPECT_EQ(std::find(ops.begin(), ops.end(), "main_get_api_server"), ops.end());
  EXPECT_TRUE(user.userName.value().isEmpty());
  EXPECT_TRUE(user.networkError.value().isEmpty());
}

TEST(PeerTabModel, ShiftIsHeardOnlyInMultiSelection) {
  PeerTabModel model;
  QSignalSpy changed(&model, &PeerTabModel::changed);
  model.setShiftDown(true);
  EXPECT_TRUE(model.shiftDown());
  EXPECT_EQ(changed.count(), 0);
  model.multiSelection = true;
  model.setShiftDown(true);  // unchanged: nothing to tell
  model.setShiftDown(false);
  EXPECT_EQ(changed.count(), 1);
}

}  // namespace
}  // namespace marovane::ui::testing
