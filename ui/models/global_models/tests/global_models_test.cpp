// What a window's start-up relies on of its non-session models: an account cache is taken only
// when it belongs to the account logged in now, and the Shift key is heard only in
// multi-selection mode.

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

TEST_F(GlobalModelsTest, AccountCacheIsTakenOnlyForTheCurrentToken) {
  struct Case {
    const char* name;
    QString token;
    std::string cache;
    bool taken;
    bool asked;
  };
  const Case cases[] = {
      {"no login: the core is not asked", QString(), R"({"access_token":"t1","ab_entries":[]})", false, false},
      {"same account", QStringLiteral("t1"), R"({"access_token":"t1","ab_entries":[]})", true, true},
      {"another account's cache", QStringLiteral("t1"), R"({"access_token":"t2","ab_entries":[]})", false, true},
      {"not JSON", QStringLiteral("t1"), "{", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AccountCacheModel ab(context->platformFFI(), AccountCacheModel::Kind::addressBooks);
    run(bridge.mainSetLocalOption(QStringLiteral("access_token"), c.token));
    mvtest_reset();
    mvtest_clear_answers();
    if (c.asked) queueAnswer("main_load_ab", c.cache);
    run(ab.loadCache());
    EXPECT_TRUE(ab.cacheLoadStarted());
    EXPECT_EQ(!ab.cache().isEmpty(), c.taken);
    const auto ops = journalOps();
    EXPECT_EQ(std::find(ops.begin(), ops.end(), "main_load_ab") != ops.end(), c.asked);
  }
}

TEST_F(GlobalModelsTest, CacheLoadsOnce) {
  run(bridge.mainSetLocalOption(QStringLiteral("access_token"), QStringLiteral("t1")));
  AccountCacheModel& group = globalModels(*context).group;
  queueAnswer("main_load_group", R"({"access_token":"t1","device_groups":[]})");
  run(group.loadCache());
  mvtest_reset();
  run(group.loadCache());
  const auto ops = journalOps();
  EXPECT_EQ(std::find(ops.begin(), ops.end(), "main_load_group"), ops.end());
  EXPECT_FALSE(group.cache().isEmpty());
}

TEST_F(GlobalModelsTest, UserRefreshWithoutLoginAsksNothing) {
  run(bridge.mainSetLocalOption(QStringLiteral("access_token"), QString()));
  mvtest_reset();
  UserModel& user = globalModels(*context).user;
  run(user.refreshCurrentUser());
  const auto ops = journalOps();
  EXPECT_EQ(std::find(ops.begin(), ops.end(), "main_get_api_server"), ops.end());
  EXPECT_TRUE(user.userName().isEmpty());
  EXPECT_TRUE(user.networkError().isEmpty());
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
