// Logging in against the test account server, started on 127.0.0.1, through the stand-in core:
// a password, an authenticator code and an external provider whose sign-in page a "browser"
// visits; what the server saw, and that the login holds for the next current-user request.

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "common/widgets/dialog/dialog_text_field.h"
#include "common/widgets/dialog/password_widget.h"
#include "common/widgets/dialog/verification_code_fields.h"
#include "common/widgets/login/login_dialog.h"
#include "common/widgets/login/login_services.h"
#include "common/widgets/login/login_widget_user_pass.h"
#include "common/widgets/login/logout_confirm_dialog.h"
#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/widgets/window_dialog_services.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/marovane_impl.h"
#include "models/global_models/global_models.h"
#include "models/platform_model/platform_ffi.h"
#include "shell_test_support.h"
#include "utils/http_service/direct_http_client.h"
#include "vqx_common/testing/account_server_state.h"
#include "vqx_common/testing/child_process.h"

namespace marovane::ui::testing {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

constexpr const char* kTotpSecret = "JBSWY3DPEHPK3PXP";

class AccountServerFlowTest : public StandinTest {
 protected:
  void SetUp() override {
    StandinTest::SetUp();
    folder = vqx::testing::make_temp_folder("account_flow");
    std::ofstream(folder + "/users.json") << R"([
      {"name":"ana","password":"pw-ana","display_name":"Ana"},
      {"name":"cy","password":"pw-cy","tfa":"totp","totp_secret":")" << kTotpSecret << R"("},
      {"name":"gus","password":"x","providers":["github"]}])";
    server = std::make_unique<vqx::testing::ChildProcess>(std::vector<std::string>{
        ACCOUNT_TEST_SERVER, "--users", folder + "/users.json", "--options", R"(["oidc/github"])"});
    const std::string listening = server->read_line();
    ASSERT_TRUE(listening.starts_with("listening ")) << listening;
    address = u"http://127.0.0.1:"_s + QString::fromStdString(listening.substr(10));

    context = startedWindow(time.clock());
    ASSERT_NE(context, nullptr);
    host.resize(900, 700);
    host.show();
    context->services().own(std::make_unique<OverlayDialogManager>(&host, windowDialogServices(*context)));
    settleTask(bridge.mainSetOption(u"api-server"_s, address));
  }
  void TearDown() override {
    context.reset();
    server.reset();
    std::filesystem::remove_all(folder);
    StandinTest::TearDown();
  }

  template <typename T>
  void settleTask(QCoro::Task<T> task) {
    auto done = settle(std::move(task));
    ASSERT_TRUE(until([&] { return done->done; }));
  }
  bool until(const std::function<bool()>& condition) {
    return pumpUntil(condition, 10s, [this] { time.advance(100ms); });
  }
  LoginWidgetUserPass* form() const { return host.findChild<LoginWidgetUserPass*>(); }
  // The server's line for each account request, in order; the address-book and group pulls that
  // every change of login starts are passed over.
  std::string nextRequest() {
    while (true) {
      std::string line = server->read_line();
      const std::string target = line.substr(line.find(' ') + 1);
      if (!target.starts_with("/api/ab") && !target.starts_with("/api/device-group") &&
          !target.starts_with("/api/users") && !target.starts_with("/api/peers")) {
        return line;
      }
    }
  }
  QString local(const char* key) { return bridge.mainGetLocalOption(QString::fromUtf8(key)).value_or(QString()); }
  void expectTheLoginHolds(const char* user) {
    UserModel& model = globalModels(*context).user;
    settleTask(model.refreshCurrentUser());
    EXPECT_EQ(nextRequest(), std::string("POST /api/currentUser 200 user=") + user);
    EXPECT_EQ(model.userName.value(), QString::fromUtf8(user));
    EXPECT_TRUE(model.networkError.value().isEmpty());
  }

  std::string folder;
  std::unique_ptr<vqx::testing::ChildProcess> server;
  QString address;
  ManualClock time;
  QWidget host;
  std::unique_ptr<WindowContext> context;
};

TEST_F(AccountServerFlowTest, APasswordLoginHoldsAndLogoutEndsIt) {
  auto result = settle(loginDialog(*context));
  ASSERT_TRUE(until([&] { return form() != nullptr; }));
  EXPECT_EQ(nextRequest(), "GET /api/login-options 200");
  QTest::keyClicks(form()->userNameField()->lineEdit(), u"ana"_s);
  QTest::keyClicks(form()->passwordField()->lineEdit(), u"pw-ana"_s);
  QTest::keyClick(form()->passwordField()->lineEdit(), Qt::Key_Return);
  ASSERT_TRUE(until([&] { return result->done; }));
  EXPECT_EQ(result->value, std::optional<std::optional<bool>>(true));
  EXPECT_EQ(nextRequest(), "POST /api/login 200 user=ana");
  EXPECT_FALSE(local("access_token").isEmpty());
  expectTheLoginHolds("ana");

  settleTask(globalModels(*context).user.logOut());
  EXPECT_EQ(nextRequest(), "POST /api/logout 200 user=ana");
  EXPECT_TRUE(local("access_token").isEmpty());
}

TEST_F(AccountServerFlowTest, AnAuthenticatorCodeCompletesTheLogin) {
  auto result = settle(loginDialog(*context));
  ASSERT_TRUE(until([&] { return form() != nullptr; }));
  nextRequest();
  QTest::keyClicks(form()->userNameField()->lineEdit(), u"cy"_s);
  QTest::keyClicks(form()->passwordField()->lineEdit(), u"pw-cy"_s);
  QTest::keyClick(form()->passwordField()->lineEdit(), Qt::Key_Return);
  Dialog2FaField* code = nullptr;
  ASSERT_TRUE(until([&] { return (code = host.findChild<Dialog2FaField*>()) != nullptr; }));
  EXPECT_EQ(nextRequest(), "POST /api/login 200 user=cy");
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
  QTest::keyClicks(code->lineEdit(), QString::fromStdString(*vqx::testing::totp_code(kTotpSecret, now.count())));
  ASSERT_TRUE(until([&] { return result->done; }));
  EXPECT_EQ(result->value, std::optional<std::optional<bool>>(true));
  EXPECT_EQ(nextRequest(), "POST /api/login 200 user=cy");
  expectTheLoginHolds("cy");
}

TEST_F(AccountServerFlowTest, AnExternalProviderSignsInThroughItsPage) {
  std::optional<LoginServices> services = loginServices(*context);
  ASSERT_TRUE(services);
  QString opened;
  services->openUrl = [&opened](const QUrl& url) {
    opened = url.toString();
    return true;
  };
  auto result = settle(openLoginDialog(*services));
  QPushButton* github = nullptr;
  ASSERT_TRUE(until([&] { return (github = host.findChild<QPushButton*>(u"buttonOP"_s)) != nullptr; }));
  EXPECT_EQ(github->accessibleName(), u"Continue with GitHub"_s);
  EXPECT_EQ(nextRequest(), "GET /api/login-options 200");
  QTest::mouseClick(github, Qt::LeftButton);
  // The control asks the core once a second; the core answers with the sign-in address.
  ASSERT_TRUE(pumpUntil([&] { return !opened.isEmpty(); }, 10s, [this] { time.advance(1s); }));
  EXPECT_EQ(nextRequest(), "POST /api/external-login/start 200");
  EXPECT_EQ(journalCalls("main_account_auth").at(0), (nlohmann::ordered_json{{"op", "github"}, {"rememberMe", true}}));
  EXPECT_TRUE(opened.startsWith(address + u"/external-login/sign-in?code="_s)) << opened.toStdString();

  // The "browser" visits the sign-in page.
  auto visit = settle(sendDirectHttpRequest(time.clock(), QUrl(opened), HttpMethod::get, {}, std::nullopt));
  ASSERT_TRUE(pumpUntil([&] { return visit->done; }));
  ASSERT_TRUE(visit->value) << visit->errorText();
  EXPECT_EQ(visit->value->statusCode, 200);

  ASSERT_TRUE(pumpUntil([&] { return result->done; }, 10s, [this] { time.advance(1s); }));
  EXPECT_EQ(result->value, std::optional<std::optional<bool>>(true));
  EXPECT_FALSE(local("access_token").isEmpty()) << "the core kept the token";
  EXPECT_EQ(nlohmann::json::parse(local("user_info").toStdString())["name"], "gus");
  std::string line;
  while ((line = nextRequest()) != "POST /api/external-login/query 200 user=gus") {
    ASSERT_FALSE(line.empty()) << "the server saw the sign-in through";
  }
  expectTheLoginHolds("gus");
}

TEST_F(AccountServerFlowTest, TheLogOutConfirmationLogsOutOnEnterAndNotOnEscape) {
  auto result = settle(loginDialog(*context));
  ASSERT_TRUE(until([&] { return form() != nullptr; }));
  nextRequest();
  QTest::keyClicks(form()->userNameField()->lineEdit(), u"ana"_s);
  QTest::keyClicks(form()->passwordField()->lineEdit(), u"pw-ana"_s);
  QTest::keyClick(form()->passwordField()->lineEdit(), Qt::Key_Return);
  ASSERT_TRUE(until([&] { return result->done; }));
  EXPECT_EQ(nextRequest(), "POST /api/login 200 user=ana");
  const auto shown = [this]() -> CustomAlertDialog* {
    for (auto* dialog : host.findChildren<CustomAlertDialog*>()) {
      if (dialog->isVisible()) return dialog;
    }
    return nullptr;
  };
  ASSERT_TRUE(until([&] { return shown() == nullptr; }));

  struct Case {
    Qt::Key key;
    bool loggedOut;
  };
  for (const Case c : {Case{Qt::Key_Escape, false}, Case{Qt::Key_Return, true}}) {
    SCOPED_TRACE(c.key);
    logOutConfirmDialog(*context);
    CustomAlertDialog* dialog = nullptr;
    ASSERT_TRUE(until([&] { return (dialog = shown()) != nullptr; }));
    EXPECT_TRUE(dialog->findChild<QLabel*>() != nullptr);
    QTest::keyClick(dialog, c.key);
    ASSERT_TRUE(until([&] { return shown() == nullptr; })) << "either key closes the dialog";
    if (c.loggedOut) {
      // The server's line is read once the logout is over: reading waits without running the loop.
      ASSERT_TRUE(until([&] { return local("access_token").isEmpty(); }));
      EXPECT_EQ(nextRequest(), "POST /api/logout 200 user=ana");
      EXPECT_TRUE(until([&] { return globalModels(*context).user.userName.value().isEmpty(); }));
    } else {
      EXPECT_FALSE(local("access_token").isEmpty());
      EXPECT_EQ(globalModels(*context).user.userName.value(), u"ana"_s);
    }
  }
}

}  // namespace
}  // namespace marovane::ui::testing
