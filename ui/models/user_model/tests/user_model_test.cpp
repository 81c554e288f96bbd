// The account state against a scripted account server reached through the stand-in core: what
// each answer does to the stored login, the user shown and the other models.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "common/window_context/window_context.h"
#include "generated_bridge/marovane_impl.h"
#include "libmarovane_test_controls.h"
#include "loopback_http_server.h"
#include "models/platform_model/platform_ffi.h"
#include "models/user_model/user_model.h"
#include "shell_test_support.h"

namespace marovane::ui::testing {
namespace {

using namespace std::chrono_literals;
using Reply = LoopbackHttpServer::Reply;

Reply answer(int status, std::string body) { return Reply::with(status, std::move(body)); }

class UserModelTest : public StandinTest {
 protected:
  void SetUp() override {
    StandinTest::SetUp();
    context = startedWindow(clock);
    ASSERT_NE(context, nullptr);
    run(bridge.mainSetOption(QStringLiteral("api-server"), server.url("").toString()));
    user = std::make_unique<UserModel>(context->platformFFI(), clock);
    AccountPeerModels peers;
    peers.pullAb = [this]() -> QCoro::Task<void> {
      ++pulls;
      co_return;
    };
    peers.pullGroup = [this]() -> QCoro::Task<void> {
      ++pulls;
      co_return;
    };
    peers.resetAb = [this]() -> QCoro::Task<void> {
      ++resets;
      co_return;
    };
    peers.resetGroup = [this]() -> QCoro::Task<void> {
      ++resets;
      co_return;
    };
    user->setPeerModels(std::move(peers));
    UserModelView view;
    view.showLoading = [this](const QString& text) {
      shown << text;
      return std::function<void()>([this] { shown << QStringLiteral("dismissed"); });
    };
    view.showErrorToast = [this](const QString& text) { shown << QStringLiteral("toast ") + text; };
    user->setView(std::move(view));
  }
  void TearDown() override {
    user.reset();
    context.reset();
    StandinTest::TearDown();
  }

  template <typename T>
  void run(QCoro::Task<T> task) {
    auto done = settle(std::move(task));
    ASSERT_TRUE(pumpUntil([&] { return done->done; }));
    ASSERT_FALSE(done->error) << done->errorText();
  }
  // Runs a task through the core's polls, each turn letting 100 ms pass.
  template <typename T>
  std::shared_ptr<Outcome<T>> finish(QCoro::Task<T> task) {
    auto done = settle(std::move(task));
    EXPECT_TRUE(pumpUntil([&] { return done->done; }, 10s, [this] { time.advance(100ms); }));
    return done;
  }
  void logIn(const char* token, const char* info) {
    run(bridge.mainSetLocalOption(QStringLiteral("access_token"), QString::fromUtf8(token)));
    run(bridge.mainSetLocalOption(QStringLiteral("user_info"), QString::fromUtf8(info)));
  }
  QString local(const char* key) { return bridge.mainGetLocalOption(QString::fromUtf8(key)).value_or(QString()); }

  LoopbackHttpServer server;
  ManualClock time;
  UiClock clock = time.clock();
  std::unique_ptr<WindowContext> context;
  std::unique_ptr<UserModel> user;
  int pulls = 0;
  int resets = 0;
  QStringList shown;
};

TEST_F(UserModelTest, RefreshWithoutATokenAsksNothingAndStillPulls) {
  finish(user->refreshCurrentUser());
  EXPECT_TRUE(server.requests().empty());
  EXPECT_EQ(pulls, 2);
  EXPECT_FALSE(user->isLogin());
}

TEST_F(UserModelTest, RefreshAnswersDecideWhatStays) {
  struct Case {
    const char* name;
    Reply reply;
    bool keepsLogin;
    int resets;
    const char* userName;
    const char* networkError;
    bool serverError;
  };
  const Case cases[] = {
      {"user", answer(200, R"({"name":"ana2","display_name":"Ana","status":1})"), true, 0, "ana2", "", false},
      {"401", answer(401, R"({"error":"Invalid token"})"), false, 2, "", "", false},
      {"400", answer(400, R"({"error":"Bad request"})"), false, 0, "", "", false},
      {"server error", answer(200, R"({"error":"Account locked"})"), true, 0, "ana", "Account locked", true},
      {"no JSON", answer(502, "<html>"), true, 0, "ana", "FormatException: the reply is no JSON", false},
      // A server down for maintenance: no user with empty names, and the login stays.
      {"maintenance", answer(503, R"({"message":"Down for maintenance"})"), true, 0, "ana", "HTTP 503", false},
      {"not found", answer(404, R"({"name":"someone"})"), true, 0, "ana", "HTTP 404", false},
      {"user of the wrong kind", answer(200, R"({"name":7})"), true, 0, "ana", "\"name\" is not a text", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const char* stored = R"({"name":"ana","display_name":"","avatar":"","status":1})";
    logIn("tok", stored);
    server.setReply(c.reply);
    pulls = resets = 0;
    const std::size_t before = server.requests().size();
    finish(user->refreshCurrentUser());
    ASSERT_TRUE(pumpUntil([&] { return resets == c.resets; }));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), before + 1);
    const auto& request = requests.back();
    EXPECT_EQ(request.target, "/api/currentUser");
    EXPECT_EQ(request.headers.at("Authorization"), "Bearer tok");
    EXPECT_EQ(pulls, 2);
    if (!c.keepsLogin) {
      ASSERT_TRUE(pumpUntil([&] { return local("access_token").isEmpty(); }));
    }
    EXPECT_EQ(local("access_token").isEmpty(), !c.keepsLogin);
    EXPECT_EQ(local("user_info").isEmpty(), !c.keepsLogin);
    EXPECT_EQ(user->userName.value(), QString::fromUtf8(c.userName));
    EXPECT_EQ(user->networkError.value(), QString::fromUtf8(c.networkError));
    EXPECT_EQ(user->isServerError.value(), c.serverError);
    if (c.keepsLogin && std::string(c.userName) == "ana") {
      EXPECT_EQ(local("user_info"), QString::fromUtf8(stored)) << "a failed refresh stores nothing";
    }
  }
  EXPECT_EQ(local("access_token"), QStringLiteral("tok"));
}

TEST_F(UserModelTest, ANewRefreshWhileOneWaitsSendsNothing) {
  logIn("tok", R"({"name":"ana"})");
  server.setReply(answer(200, R"({"name":"ana"})"));
  // The first refresh waits for the core's answer as long as the test holds it.
  mvtest_hold("main_get_http_status");
  auto first = settle(user->refreshCurrentUser());
  ASSERT_TRUE(pumpUntil([&] { return !server.requests().empty(); }));
  auto second = finish(user->refreshCurrentUser());
  EXPECT_TRUE(second->done);
  EXPECT_FALSE(first->done);
  ASSERT_TRUE(pumpUntil([&] { return first->done; }, 10s, [this] {
    mvtest_release("main_get_http_status");
    time.advance(100ms);
  }));
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(UserModelTest, LoginRepliesAndRefusals) {
  struct Case {
    const char* name;
    Reply reply;
    std::optional<int> refusedWith;  // a RequestException's status
    const char* error;
    const char* toast;
  };
  const Case cases[] = {
      {"error in a 200", answer(200, R"({"error":"Wrong user name or password"})"), 0, "Wrong user name or password", ""},
      {"refused", answer(401, R"({"error":"Locked"})"), 401, "Locked", ""},
      {"refused without text", answer(403, R"({})"), 403, "", ""},
      {"not JSON", answer(500, "oops"), std::nullopt, "FormatException: the reply is no JSON", "toast HTTP 500"},
      {"reply of the wrong kind", answer(200, R"({"type":3})"), std::nullopt, "\"type\" is not a text", ""},
  };
  LoginRequest request;
  request.username = QStringLiteral("ana");
  request.password = QStringLiteral("pw");
  request.type = LoginRequest::kAccountLogin;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shown.clear();
    server.setReply(c.reply);
    auto outcome = finish(user->login(request));
    ASSERT_TRUE(outcome->value);
    const auto& result = *outcome->value;
    ASSERT_FALSE(result);
    const RequestException* refused = result.error().request();
    EXPECT_EQ(refused != nullptr, c.refusedWith.has_value());
    if (refused != nullptr) {
      EXPECT_EQ(refused->statusCode, *c.refusedWith);
      EXPECT_EQ(refused->error, QString::fromUtf8(c.error));
    } else {
      EXPECT_EQ(result.error().toString(), QString::fromUtf8(c.error));
    }
    EXPECT_EQ(shown.join(u'|'), QString::fromUtf8(c.toast));
  }
  const auto sent = nlohmann::ordered_json::parse(server.requests().back().body);
  EXPECT_EQ(server.requests().back().target, "/api/login");
  EXPECT_EQ(sent["password"], "pw");
  EXPECT_EQ(sent["type"], "account");
  EXPECT_EQ(server.requests().back().headers.count("Authorization"), 0u);
}

TEST_F(UserModelTest, ALoginReplyUpdatesTheUserButLeavesTheTokenToTheCaller) {
  server.setReply(answer(200, R"({"access_token":"t9","type":"access_token","user":{"name":"ana","display_name":"Ana"}})"));
  auto outcome = finish(user->login(LoginRequest{}));
  ASSERT_TRUE(outcome->value && *outcome->value);
  EXPECT_EQ((*outcome->value)->accessToken, QStringLiteral("t9"));
  EXPECT_EQ(user->userName.value(), QStringLiteral("ana"));
  EXPECT_EQ(user->accountLabelWithHandle(), QStringLiteral("Ana (@ana)"));
  ASSERT_TRUE(pumpUntil([&] { return !local("user_info").isEmpty(); }));
  EXPECT_EQ(local("user_info"), QStringLiteral(R"({"name":"ana","display_name":"Ana","avatar":"","status":1})"));
  EXPECT_TRUE(local("access_token").isEmpty());

  // A code check leaves the user as it was.
  server.setReply(answer(200, R"({"type":"email_check","tfa_type":"tfa_check","secret":"s","user":{"name":"bob"}})"));
  outcome = finish(user->login(LoginRequest{}));
  ASSERT_TRUE(outcome->value && *outcome->value);
  EXPECT_EQ(user->userName.value(), QStringLiteral("ana"));
}

TEST_F(UserModelTest, LabelsFallBackToTheUserNameAndStripWhiteSpaceForTheHandle) {
  struct Case {
    const char* userName;
    const char* displayName;
    const char* nameOrUserName;
    const char* withHandle;
  };
  const Case cases[] = {
      {"ana", "Ana", "Ana", "Ana (@ana)"},
      {"ana", "   ", "ana", "ana"},
      {"ana", "ana", "ana", "ana"},
      {" ana ", " Ana ", " Ana ", "Ana (@ana)"},
      {" ana", "ana ", "ana ", "ana"},
      {"  ", "Ana", "Ana", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.userName + std::string("/") + c.displayName);
    user->userName.set(QString::fromUtf8(c.userName));
    user->displayName.set(QString::fromUtf8(c.displayName));
    EXPECT_EQ(user->displayNameOrUserName(), QString::fromUtf8(c.nameOrUserName));
    EXPECT_EQ(user->accountLabelWithHandle(), QString::fromUtf8(c.withHandle));
  }
}

TEST_F(UserModelTest, LogoutFromASilentServerEndsLoggedOutAfterTwoSeconds) {
  logIn("tok", R"({"name":"ana"})");
  user->userName.set(QStringLiteral("ana"));
  server.setReply({200, "", {}, true});
  const QString other = server.url("").toString();
  run(bridge.mainSetOption(QStringLiteral("api-server"), QStringLiteral("http://127.0.0.1:1")));
  auto done = settle(user->logOut(other));
  ASSERT_TRUE(pumpUntil([&] { return !server.requests().empty(); }));
  EXPECT_EQ(shown, QStringList{QStringLiteral("Waiting")});
  const auto started = time.now();
  ASSERT_TRUE(pumpUntil([&] { return done->done; }, 10s, [this] { time.advance(100ms); }));
  EXPECT_GE(time.now() - started, 1900);
  EXPECT_LE(time.now() - started, 2100);
  EXPECT_EQ(server.requests()[0].target, "/api/logout");
  EXPECT_EQ(server.requests()[0].headers.at("Authorization"), "Bearer tok");
  EXPECT_TRUE(local("access_token").isEmpty());
  EXPECT_FALSE(user->isLogin());
  EXPECT_EQ(resets, 2);
  EXPECT_EQ(shown, (QStringList{QStringLiteral("Waiting"), QStringLiteral("dismissed")}));
}

TEST_F(UserModelTest, LoginOptions) {
  struct Case {
    const char* name;
    Reply reply;
    const char* options;  // JSON, or the failure's text
    bool fails;
  };
  const Case cases[] = {
      {"oidc entries", answer(200, R"(["oidc/google","account","oidc/azure"])"), R"([{"name":"google"},{"name":"azure"}])", false},
      {"common entry wins",
       answer(200, R"(["oidc/a","common-oidc/[{\"name\":\"x\",\"icon\":\"<svg/>\"}]","common-oidc/[]"])"),
       R"([{"name":"x","icon":"<svg/>"}])",
       false},
      {"refused", answer(404, "{}"), "RequestException, statusCode: 404, error: Request failed", true},
      {"not a list", answer(200, R"({"a":1})"), "FormatException: the login options are no JSON list", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.setReply(c.reply);
    auto outcome = finish(user->queryOidcLoginOptions());
    ASSERT_TRUE(outcome->value);
    const auto& result = *outcome->value;
    ASSERT_EQ(!result, c.fails);
    if (c.fails) {
      EXPECT_EQ(result.error().toString(), QString::fromUtf8(c.options));
    } else {
      EXPECT_EQ(nlohmann::ordered_json(*result).dump(), c.options);
    }
  }
  EXPECT_EQ(server.requests().back().method, "GET");
  EXPECT_EQ(server.requests().back().target, "/api/login-options");

  run(bridge.mainSetOption(QStringLiteral("api-server"), QStringLiteral("  ")));
  const std::size_t before = server.requests().size();
  auto none = finish(user->queryOidcLoginOptions());
  ASSERT_TRUE(none->value && *none->value);
  EXPECT_TRUE((*none->value)->empty());
  EXPECT_EQ(server.requests().size(), before);
}

TEST_F(UserModelTest, StoredUserInfo) {
  EXPECT_FALSE(user->getLocalUserInfo());
  logIn("", "[1,2]");
  EXPECT_FALSE(user->getLocalUserInfo());
  logIn("", R"({"name":"ana"})");
  ASSERT_TRUE(user->getLocalUserInfo());
  EXPECT_EQ((*user->getLocalUserInfo())["name"], "ana");
}

}  // namespace
}  // namespace marovane::ui::testing
