// The sync from recent sessions against the test account server, started on 127.0.0.1, through
// the stand-in core: a recent peer that the build configuration gives (the first run's recent
// sessions, as the home page lists them) reaches the personal book with its new host name and
// hash.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "common/window_context/window_context.h"
#include "dialog_test_support.h"
#include "generated_bridge/marovane_impl.h"
#include "models/ab_model/ab_model.h"
#include "models/platform_model/platform_ffi.h"
#include "models/user_model/user_model.h"
#include "shell_test_support.h"
#include "utils/http_service/http_service.h"
#include "vqx_common/testing/child_process.h"

namespace marovane::ui::testing {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

class RecentSyncServerTest : public StandinTest {
 protected:
  void TearDown() override {
    model.reset();
    user.reset();
    context.reset();
    server.reset();
    if (!folder.empty()) std::filesystem::remove_all(folder);
    ::unsetenv("MAROVANE_STANDIN_CONFIG");
    StandinTest::TearDown();
  }

  template <typename T>
  void run(QCoro::Task<T> task) {
    auto done = settle(std::move(task));
    ASSERT_TRUE(until([&] { return done->done; }));
  }
  bool until(const std::function<bool()>& condition) {
    return pumpUntil(condition, 10s, [this] { time.advance(100ms); });
  }
  // The server's lines up to the one for a current-user request sent now, which comes after all
  // the requests sent before it.
  std::vector<std::string> linesSoFar(bridge::MarovaneImpl& core, const QString& address, const QString& token) {
    const HttpHeaders headers{{u"Content-Type"_s, u"application/json"_s}, {u"Authorization"_s, u"Bearer "_s + token}};
    auto mark = settle(http::post(HttpEnvironment{core, time.clock()}, QUrl(address + u"/api/currentUser"_s), headers,
                                  u"{}"_s));
    EXPECT_TRUE(until([&] { return mark->done; }));
    std::vector<std::string> lines;
    for (std::string line = server->read_line(); !line.empty(); line = server->read_line()) {
      if (line.starts_with("POST /api/currentUser ")) break;
      lines.push_back(line);
    }
    return lines;
  }

  std::string folder;
  std::unique_ptr<vqx::testing::ChildProcess> server;
  QTemporaryDir configuration;
  ManualClock time;
  std::unique_ptr<WindowContext> context;
  std::unique_ptr<UserModel> user;
  std::unique_ptr<AbModel> model;
};

TEST_F(RecentSyncServerTest, AConfiguredRecentPeerReachesThePersonalBook) {
  folder = vqx::testing::make_temp_folder("recent_sync");
  std::ofstream(folder + "/users.json") << R"([{"name":"ana","password":"pw-ana"}])";
  std::ofstream(folder + "/ab.json") << R"({"max_peer_one_ab": 0, "books": [{"guid": "g-personal",
      "name": "My address book", "owner": "ana", "personal": true, "tags": [],
      "peers": [{"id": "123456789", "hostname": "old-pc", "hash": "old-hash"}]}]})";
  server = std::make_unique<vqx::testing::ChildProcess>(
      std::vector<std::string>{ACCOUNT_TEST_SERVER, "--users", folder + "/users.json", "--ab", folder + "/ab.json"});
  const std::string listening = server->read_line();
  ASSERT_TRUE(listening.starts_with("listening ")) << listening;
  const QString address = u"http://127.0.0.1:"_s + QString::fromStdString(listening.substr(10));

  // The first run's recent sessions, as the build configuration gives them.
  useStandinConfiguration(configuration.path(), nlohmann::ordered_json::parse(R"({"recent_peers": [
      {"id": "123456789", "hostname": "new-pc", "hash": "new-hash"}]})"));
  context = startedWindow(time.clock());
  ASSERT_NE(context, nullptr);
  bridge::MarovaneImpl& core = context->platformFFI().ffiBind();
  run(core.mainSetOption(u"api-server"_s, address));
  auto login = settle(http::post(HttpEnvironment{core, time.clock()}, QUrl(address + u"/api/login"_s), std::nullopt,
                                 uR"({"username":"ana","password":"pw-ana"})"_s));
  ASSERT_TRUE(until([&] { return login->done; }));
  ASSERT_TRUE(login->value) << login->errorText();
  ASSERT_EQ(server->read_line(), "POST /api/login 200 user=ana");
  const QString token = QJsonDocument::fromJson(login->value->body).object().value(u"access_token"_s).toString();
  run(core.mainSetLocalOption(u"access_token"_s, token));
  run(core.mainSetLocalOption(u"sync-ab-with-recent-sessions"_s, u"Y"_s));

  user = std::make_unique<UserModel>(context->platformFFI(), time.clock());
  user->userName.set(u"ana"_s);
  model = std::make_unique<AbModel>(context->platformFFI(), time.clock(), *user);
  run(model->pullAb(ForcePullAb::listAndCurrent));
  ASSERT_TRUE(until([this] { return model->current().initialized; }));
  ASSERT_EQ(model->currentName.value(), u"My address book"_s);

  run(model->syncFromRecent());
  std::vector<std::string> edits;
  for (const std::string& line : linesSoFar(core, address, token)) {
    if (!line.starts_with("GET ") && line.find(" /api/ab/peer/") != std::string::npos) edits.push_back(line);
  }
  EXPECT_EQ(edits, std::vector<std::string>{"PUT /api/ab/peer/update/g-personal 200 user=ana keys=hash,hostname,id"});
  ASSERT_EQ(model->current().peers().size(), 1);
  EXPECT_EQ(model->current().peers()[0].hostname, u"new-pc"_s);
  EXPECT_EQ(model->current().peers()[0].hash, u"new-hash"_s);
}

}  // namespace
}  // namespace marovane::ui::testing
