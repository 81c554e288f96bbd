#include "updater/session_query/session_query.h"

#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/local/stream_protocol.hpp>

#include <atomic>
#include <filesystem>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/paths.h"
#include "ipc/channel/connection.h"
#include "ipc/data.h"
#include "platform/root_dir.h"
#include "vqx_common/testing/config_test_home.h"
#include "vqx_common/testing/log_capture.h"

namespace marovane::updater {
namespace {

namespace fs = std::filesystem;
using Acceptor = asio::local::stream_protocol::acceptor;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A user's server on its socket, answering HasNoActiveConns with a scripted reply (nothing: it
// stays silent) on a thread of its own.
class ScriptedUserServer {
 public:
  ScriptedUserServer(uid_t uid, std::optional<ipc::Data> reply) : reply_(std::move(reply)) {
    const fs::path socket = vqx::config::ipc_dir(uid, "") + "/ipc";
    fs::create_directories(socket.parent_path());
    fs::remove(socket);
    acceptor_.emplace(io_, asio::local::stream_protocol::endpoint(socket.string()));
    asio::co_spawn(io_, serve(), asio::detached);
    thread_ = std::thread([this] { io_.run(); });
  }
  ~ScriptedUserServer() {
    io_.stop();
    thread_.join();
  }
  int requests() const { return requests_; }

 private:
  asio::awaitable<void> serve() {
    while (true) {
      boost::system::error_code error;
      auto socket = co_await acceptor_->async_accept(asio::redirect_error(asio::use_awaitable, error));
      if (error) co_return;
      auto connection = std::make_shared<ipc::Connection>(std::move(socket));
      auto request = co_await connection->next();
      if (!request || !*request) continue;
      ++requests_;
      if (reply_) {
        (void)co_await connection->send(*reply_);
        held_.push_back(connection);
      } else {
        held_.push_back(connection);  // silent: keep it open, answer nothing
      }
    }
  }

  asio::io_context io_{1};
  std::optional<Acceptor> acceptor_;
  std::optional<ipc::Data> reply_;
  std::atomic<int> requests_{0};
  std::vector<std::shared_ptr<ipc::Connection>> held_;
  std::thread thread_;
};

ipc::Data answer(std::optional<bool> no_active) { return ipc::data::HasNoActiveConns{no_active}; }

// Under a root of its own, whose installed app is this test program, so that it may answer.
class SessionQuery : public vqx::config::testing::ConfigTestHome {
 protected:
  void SetUp() override {
    ConfigTestHome::SetUp();
    root_ = home() / "root";
    fs::create_directories(root_ / "tmp");
    platform::install_root(root_);
    install_app(fs::read_symlink("/proc/self/exe"));
  }
  void TearDown() override {
    platform::install_root("/");
    ConfigTestHome::TearDown();
  }
  void install_app(const fs::path& executable) {
    const fs::path macos = root_ / "Applications/Marovane.app/Contents/MacOS";
    fs::create_directories(macos);
    fs::remove(macos / "Marovane");
    fs::create_symlink(executable, macos / "Marovane");
  }
  bool check(std::vector<uid_t> uids) {
    return check_no_active_connections([uids] { return uids; });
  }
  std::vector<std::string> warnings() const { return log_.problems(); }

  fs::path root_;
  const uid_t me_ = ::geteuid();
  vqx::config::testing::LogCapture log_{{"libmarovane::updater"}};
};

const std::string kDeferring = "[root-update] Unable to determine active connection state; deferring update: ";

TEST_F(SessionQuery, EveryUserIsAskedInOrderUntilOneIsBusy) {
  EXPECT_TRUE(check({}));
  {
    ScriptedUserServer idle(me_, answer(true));
    EXPECT_TRUE(check({me_}));
    EXPECT_EQ(idle.requests(), 1);
  }
  const uid_t other = me_ + 4242;
  ScriptedUserServer busy(me_, answer(false));
  ScriptedUserServer second(other, answer(true));
  EXPECT_FALSE(check({me_, other}));
  EXPECT_EQ(busy.requests(), 1);
  EXPECT_EQ(second.requests(), 0);
  EXPECT_THAT(warnings(), IsEmpty());  // a busy user is an answer, not a failure
}

TEST_F(SessionQuery, EveryFailureCountsAsActiveAndIsLoggedOnce) {
  const std::string me = std::to_string(me_);
  const std::string other = std::to_string(me_ + 4242);
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::vector<uid_t> uids;
    std::string warning;
  };
  std::optional<ScriptedUserServer> server;
  const Case cases[] = {
      {"no socket", [] {}, {me_}, "IPC connection failed for uid " + me + ": "},
      {"the peer runs as another user", [&] { server.emplace(me_ + 4242, answer(true)); }, {me_ + 4242},
       "IPC connection failed for uid " + other + ": Rejected user IPC peer for uid " + other},
      {"the peer is another executable",
       [&] {
         install_app("/bin/true");
         server.emplace(me_, answer(true));
       },
       {me_}, "IPC connection failed for uid " + me + ": Rejected user IPC peer for uid " + me},
      {"the installed app is missing",
       [&] {
         fs::remove_all(root_ / "Applications");
         server.emplace(me_, answer(true));
       },
       {me_}, "IPC connection failed for uid " + me + ": Rejected user IPC peer for uid " + me},
      {"silence past the time-out", [&] { server.emplace(me_, std::nullopt); }, {me_},
       "active-connection IPC failed for uid " + me + ": deadline has elapsed"},
      {"an answer without a boolean", [&] { server.emplace(me_, answer(std::nullopt)); }, {me_},
       "unexpected active-connection IPC response for uid " + me},
      {"another message", [&] { server.emplace(me_, ipc::data::ControllingSessionCount{2}); }, {me_},
       "unexpected active-connection IPC response for uid " + me},
  };
  for (const Case& c : cases) {
    server.reset();
    install_app(fs::read_symlink("/proc/self/exe"));
    fs::remove_all(root_ / "tmp");
    fs::create_directories(root_ / "tmp");
    log_.clear();
    c.arrange();
    EXPECT_FALSE(check(c.uids)) << c.name;
    const auto logged = warnings();
    ASSERT_EQ(logged.size(), 1u) << c.name;
    EXPECT_EQ(logged[0].rfind(kDeferring + c.warning, 0), 0u) << c.name << ": " << logged[0];
  }
}

}  // namespace
}  // namespace marovane::updater
