// What a window's start-up relies on of its non-session models: a refresh without a login asks
// nothing, and the account models give the window their peers.

#include <gtest/gtest.h>

#include "common/window_context/window_context.h"
#include "common/window_env/window_env.h"
#include "generated_bridge/marovane_impl.h"
#include "models/global_models/global_models.h"
#include "models/peer_model/account_peer_sources.h"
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

TEST_F(GlobalModelsTest, TheAccountModelsGiveTheWindowTheirPeers) {
  run(bridge.mainSetLocalOption(QStringLiteral("access_token"), QStringLiteral("t1")));
  GlobalModels& models = globalModels(*context);
  AccountPeerSources& sources = accountPeerSources(*context);
  int updates = 0;
  sources.addPeerUpdateListener(QStringLiteral("AllPeersLoader"), [&updates] { ++updates; });
  queueAnswer("main_load_group", R"({"access_token":"t1","peers":[{"id":"7","login_name":"ana"}]})");
  run(models.group.loadCache());
  queueAnswer("main_load_ab",
              R"({"access_token":"t1","ab_entries":[{"guid":"P","name":"My address book","peers":[{"id":"8"}],)"
              R"("tag_colors":"{\"work\":4278190335}"}]})");
  run(models.ab.loadCache());
  EXPECT_EQ(updates, 2);
  ASSERT_EQ(sources.groupPeers().size(), 1);
  EXPECT_EQ(sources.groupPeers()[0].loginName, QStringLiteral("ana"));
  ASSERT_EQ(sources.addressBookPeers().size(), 1);
  EXPECT_EQ(sources.addressBookPeers()[0].id, QStringLiteral("8"));
  sources.removePeerUpdateListener(QStringLiteral("AllPeersLoader"));
  queueAnswer("main_load_group", R"({"access_token":"t1","peers":[]})");
  run(models.group.reset());
  EXPECT_EQ(updates, 2);
}

}  // namespace
}  // namespace marovane::ui::testing
