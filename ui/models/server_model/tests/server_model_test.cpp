// The controlled side's model: the ID and one-time password it shows, the password settings it
// follows, and a poll that never runs two rounds at once.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "common/window_context/window_context.h"
#include "generated_bridge/marovane_impl.h"
#include "libmarovane_test_controls.h"
#include "models/platform_model/platform_ffi.h"
#include "models/server_model/server_model.h"
#include "shell_test_controls.h"
#include "shell_test_support.h"

namespace marovane::ui::testing {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

class ServerModelTest : public StandinTest {
 protected:
  void SetUp() override {
    StandinTest::SetUp();
    context = startedWindow(time.clock());
    ASSERT_TRUE(context);
  }
  void TearDown() override {
    model.reset();
    context.reset();
    StandinTest::TearDown();
  }
  template <typename T>
  void run(QCoro::Task<T> task) {
    auto done = settle(std::move(task));
    ASSERT_TRUE(pumpUntil([&] { return done->done; }));
    ASSERT_FALSE(done->error) << done->errorText();
  }
  void setOption(const char* key, const char* value) { run(bridge.mainSetOption(QString::fromUtf8(key), QString::fromUtf8(value))); }
  ServerModel& made() {
    model = std::make_unique<ServerModel>(context->platformFFI(), time.clock());
    return *model;
  }
  std::size_t count(const char* op) {
    const auto ops = journalOps();
    return std::size_t(std::count(ops.begin(), ops.end(), op));
  }

  ManualClock time;
  std::unique_ptr<WindowContext> context;
  std::unique_ptr<ServerModel> model;
};

TEST_F(ServerModelTest, FetchIdShowsTheIdGroupedAndNotifiesOnlyOnAChange) {
  ServerModel& server = made();
  QSignalSpy changed(&server, &ServerModel::changed);
  queueAnswer("main_get_my_id", "123456789");
  run(server.fetchID());
  EXPECT_EQ(server.serverId().text(), u"123 456 789"_s);
  EXPECT_EQ(server.serverId().id(), u"123456789"_s);
  queueAnswer("main_get_my_id", "123456789");
  run(server.fetchID());
  EXPECT_EQ(changed.count(), 1);
}

TEST_F(ServerModelTest, ThePasswordIsADashWhileItCannotBeUsed) {
  struct Case {
    const char* what;
    const char* stopService;
    const char* method;
    const char* approve;
    bool usable;
  };
  const Case cases[] = {
      {"both passwords, password approval", "", "use-both-passwords", "password", true},
      {"unset settings", "", "", "", true},
      {"service stopped", "Y", "", "", false},
      {"permanent password only", "", "use-permanent-password", "", false},
      {"approval by click", "", "use-temporary-password", "click", false},
  };
  ServerModel& server = made();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setOption("stop-service", c.stopService);
    setOption("verification-method", c.method);
    setOption("approve-mode", c.approve);
    queueAnswer("main_get_temporary_password", "k7p2qx");
    run(server.updatePasswordModel());
    EXPECT_EQ(server.serverPasswd().text(), c.usable ? u"k7p2qx"_s : u"-"_s);
    EXPECT_EQ(server.approveMode(), QString::fromUtf8(c.approve));
  }
  setOption("verification-method", "something else");
  run(server.updatePasswordModel());
  EXPECT_EQ(server.verificationMethod(), u"use-both-passwords"_s);
}

TEST_F(ServerModelTest, ALengthChangeRenewsThePasswordOnceButNotTheFirstReading) {
  ServerModel& server = made();
  setOption("temporary-password-length", "6");
  run(server.updatePasswordModel());
  run(server.updatePasswordModel());
  EXPECT_EQ(count("main_update_temporary_password"), 0u);
  setOption("temporary-password-length", "8");
  run(server.updatePasswordModel());
  run(server.updatePasswordModel());
  deliverReplies();
  EXPECT_EQ(count("main_update_temporary_password"), 1u);
  EXPECT_EQ(server.temporaryPasswordLength(), u"8"_s);
}

TEST_F(ServerModelTest, ThePollRunsEvery500MsAndSkipsARoundWhileOneWaits) {
  made().startPolling();
  deliverReplies();
  mvtest_reset();
  mvtest_hold("main_get_connect_status");
  time.advance(500ms);
  time.advance(500ms);
  time.advance(500ms);
  deliverReplies();
  EXPECT_EQ(count("main_get_connect_status"), 1u);
  mvtest_release("main_get_connect_status");
  // The round ends with the last of the five options it reads.
  ASSERT_TRUE(pumpUntil([&] { return count("main_get_option") == 5; }));
  deliverReplies();
  time.advance(500ms);
  ASSERT_TRUE(pumpUntil([&] { return count("main_get_connect_status") == 2; }));
}

TEST_F(ServerModelTest, StartServiceMarksStartedAndAsksTheCore) {
  ServerModel& server = made();
  QSignalSpy changed(&server, &ServerModel::changed);
  run(server.startService());
  EXPECT_TRUE(server.serviceStarted());
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(count("main_start_service"), 1u);
}

TEST_F(ServerModelTest, TheStatusNumberIsKept) {
  ServerModel& server = made();
  queueAnswer("main_get_connect_status", R"({"status_num":1,"video_conn_count":0})");
  run(server.poll());
  EXPECT_EQ(server.statusNum(), 1);
}

}  // namespace
}  // namespace marovane::ui::testing
