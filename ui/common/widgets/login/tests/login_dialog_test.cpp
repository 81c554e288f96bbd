// The login dialog and the verification dialog over a window's dialogs, against a scripted
// account server reached through the stand-in core.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog/dialog_text_field.h"
#include "common/widgets/dialog/password_widget.h"
#include "common/widgets/dialog/verification_code_fields.h"
#include "common/widgets/login/login_dialog.h"
#include "common/widgets/login/login_widget_user_pass.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/widgets/window_dialog_services.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/marovane_impl.h"
#include "loopback_http_server.h"
#include "models/global_models/global_models.h"
#include "shell_test_support.h"

namespace marovane::ui::testing {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Reply = LoopbackHttpServer::Reply;

Reply answer(int status, std::string body) { return Reply::with(status, std::move(body)); }

class LoginDialogTest : public StandinTest {
 protected:
  void SetUp() override {
    StandinTest::SetUp();
    context = startedWindow(time.clock());
    ASSERT_NE(context, nullptr);
    host.resize(900, 700);
    host.show();
    context->services().own(std::make_unique<OverlayDialogManager>(&host, windowDialogServices(*context)));
    server.setReplyFor("/api/login-options", answer(200, "[]"));
    settleTask(bridge.mainSetOption(u"api-server"_s, server.url("").toString()));
    AccountPeerModels peers;
    peers.pullAb = [this]() -> QCoro::Task<void> {
      ++pulls;
      co_return;
    };
    globalModels(*context).user.setPeerModels(std::move(peers));
  }
  void TearDown() override {
    context.reset();
    StandinTest::TearDown();
  }

  template <typename T>
  void settleTask(QCoro::Task<T> task) {
    auto done = settle(std::move(task));
    ASSERT_TRUE(pumpUntil([&] { return done->done; }));
  }
  // Lets the core's replies arrive, 100 ms of poll time a turn, until the condition holds.
  bool until(const std::function<bool()>& condition) {
    return pumpUntil(condition, 10s, [this] { time.advance(100ms); });
  }

  // Lets replies arrive for a second of poll time.
  void settleSecond() {
    for (int turn = 0; turn < 10; ++turn) {
      deliverReplies();
      QCoreApplication::processEvents();
      time.advance(100ms);
    }
  }

  std::vector<CustomAlertDialog*> dialogs() const {
    std::vector<CustomAlertDialog*> shown;
    for (auto* dialog : host.findChildren<CustomAlertDialog*>()) {
      if (dialog->isVisible()) shown.push_back(dialog);
    }
    return shown;
  }
  LoginWidgetUserPass* form() const { return host.findChild<LoginWidgetUserPass*>(); }
  void type(const QString& name, const QString& password) {
    QTest::keyClicks(form()->userNameField()->lineEdit(), name);
    QTest::keyClicks(form()->passwordField()->lineEdit(), password);
  }
  void pressEnter() { QTest::keyClick(form()->passwordField()->lineEdit(), Qt::Key_Return); }
  std::size_t loginRequests() const {
    std::size_t count = 0;
    for (const auto& request : server.requests()) count += request.target == "/api/login" ? 1 : 0;
    return count;
  }
  QString local(const char* key) { return bridge.mainGetLocalOption(QString::fromUtf8(key)).value_or(QString()); }

  ManualClock time;
  LoopbackHttpServer server;
  QWidget host;
  std::unique_ptr<WindowContext> context;
  int pulls = 0;
};

TEST_F(LoginDialogTest, ASecondCallSharesTheOpenDialogsResult) {
  auto first = settle(loginDialog(*context));
  auto second = settle(loginDialog(*context));
  ASSERT_TRUE(until([&] { return form() != nullptr; }));
  EXPECT_EQ(dialogs().size(), 1u);
  QTest::keyClick(form()->userNameField()->lineEdit(), Qt::Key_Escape);
  ASSERT_TRUE(until([&] { return first->done && second->done; }));
  EXPECT_EQ(first->value, std::optional<std::optional<bool>>(false));
  EXPECT_EQ(second->value, std::optional<std::optional<bool>>(false));
  EXPECT_EQ(pulls, 1) << "the books are pulled after a result";
  // Closed: the next call opens a new one.
  auto third = settle(loginDialog(*context));
  ASSERT_TRUE(until([&] { return dialogs().size() == 1; }));
  EXPECT_FALSE(third->done);
}

TEST_F(LoginDialogTest, MissingNameOrPasswordIsShownAndNothingIsSent) {
  auto result = settle(loginDialog(*context));
  ASSERT_TRUE(until([&] { return form() != nullptr; }));
  pressEnter();
  EXPECT_EQ(form()->userNameField()->errorText(), u"Username missed"_s);
  QTest::keyClicks(form()->userNameField()->lineEdit(), u"ana"_s);
  EXPECT_TRUE(form()->userNameField()->errorText().isEmpty()) << "typing clears it";
  pressEnter();
  EXPECT_EQ(form()->passwordField()->errorText(), u"Password missed"_s);
  settleSecond();
  EXPECT_EQ(loginRequests(), 0u);
  EXPECT_FALSE(result->done);
}

TEST_F(LoginDialogTest, APasswordLoginStoresTheTokenAndAnswersTrue) {
  server.setReplyFor("/api/login", answer(200, R"({"access_token":"tok-1","type":"access_token","user":{"name":"ana","email":"a@x"}})"));
  auto result = settle(loginDialog(*context));
  ASSERT_TRUE(until([&] { return form() != nullptr; }));
  type(u"ana"_s, u"pw"_s);
  pressEnter();
  ASSERT_TRUE(until([&] { return result->done; }));
  EXPECT_EQ(result->value, std::optional<std::optional<bool>>(true));
  EXPECT_EQ(local("access_token"), u"tok-1"_s);
  EXPECT_EQ(local("user_info"), uR"({"name":"ana","display_name":"","avatar":"","status":1})"_s);
  const auto sent = nlohmann::ordered_json::parse(server.requests().back().body);
  EXPECT_EQ(sent["username"], "ana");
  EXPECT_EQ(sent["type"], "account");
}

TEST_F(LoginDialogTest, ARefusalStaysInTheDialogUnderThePassword) {
  server.setReplyFor("/api/login", answer(401, R"({"error":"Wrong user name or password"})"));
  auto result = settle(loginDialog(*context));
  ASSERT_TRUE(until([&] { return form() != nullptr; }));
  type(u"ana"_s, u"bad"_s);
  pressEnter();
  ASSERT_TRUE(until([&] { return !form()->passwordField()->errorText().isEmpty(); }));
  EXPECT_EQ(form()->passwordField()->errorText(), u"Wrong user name or password"_s);
  EXPECT_TRUE(form()->loginButton()->isEnabled());
  EXPECT_FALSE(result->done);
}

TEST_F(LoginDialogTest, WhileAnExternalLoginRunsTheFormDoesNothing) {
  server.setReplyFor("/api/login-options", answer(200, R"(["oidc/github"])"));
  auto result = settle(loginDialog(*context));
  ASSERT_TRUE(until([&] { return form() != nullptr; }));
  QPushButton* github = nullptr;
  ASSERT_TRUE(until([&] { return (github = host.findChild<QPushButton*>(u"buttonOP"_s)) != nullptr; }));
  EXPECT_EQ(github->accessibleName(), u"Continue with GitHub"_s);
  QTest::mouseClick(github, Qt::LeftButton);
  ASSERT_TRUE(until([&] { return !form()->loginButton()->isEnabled(); }));
  type(u"ana"_s, u"pw"_s);
  pressEnter();
  settleSecond();
  EXPECT_EQ(loginRequests(), 0u);
  EXPECT_FALSE(result->done);
}

// Login options the server could not give: why (with the network hint unless the server
// answered with a status), and Retry, off while it fetches, which brings the providers.
TEST_F(LoginDialogTest, AFailedFetchOfTheLoginOptionsShowsWhyAndRetryFetchesThemAgain) {
  const QString networkTip = u"Check your network connection, then try again."_s;
  struct Case {
    const char* name;
    Reply reply;
    bool networkTip;
    QString error;
  };
  const Case cases[] = {
      {"a refusing status", answer(503, ""), false, u"RequestException, statusCode: 503, error: "_s},
      {"an answer that is no list", answer(200, "busy"), true, u"FormatException: the login options are no JSON list"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.setReplyFor("/api/login-options", c.reply);
    auto result = settle(loginDialog(*context));
    // A label that begins with the text.
    const auto shows = [&](const QString& text) {
      for (auto* label : host.findChildren<QLabel*>()) {
        if (label->isVisible() && label->text().startsWith(text)) return true;
      }
      return false;
    };
    const auto retry = [&]() -> QPushButton* {
      for (auto* button : host.findChildren<QPushButton*>()) {
        if (button->isVisible() && button->text() == u"Retry"_s) return button;
      }
      return nullptr;
    };
    ASSERT_TRUE(until([&] { return shows(c.error); }));
    EXPECT_EQ(shows(networkTip), c.networkTip);
    ASSERT_NE(retry(), nullptr);
    EXPECT_TRUE(retry()->isEnabled());
    EXPECT_EQ(host.findChild<QPushButton*>(u"buttonOP"_s), nullptr);

    // While the second fetch waits for its answer: a bar, Retry off, no error text.
    Reply held;
    held.silent = true;
    server.setReplyFor("/api/login-options", held);
    const auto fetches = [&] {
      std::size_t count = 0;
      for (const auto& request : server.requests()) count += request.target == "/api/login-options" ? 1 : 0;
      return count;
    };
    const std::size_t before = fetches();
    retry()->click();
    ASSERT_TRUE(until([&] {
      for (auto* bar : host.findChildren<QProgressBar*>()) {
        if (bar->isVisible()) return true;
      }
      return false;
    }));
    ASSERT_NE(retry(), nullptr);
    EXPECT_FALSE(retry()->isEnabled());
    EXPECT_FALSE(shows(c.error));
    ASSERT_TRUE(until([&] { return fetches() == before + 1; }));
    server.answerHeld(answer(200, R"(["oidc/github"])"));
    ASSERT_TRUE(until([&] { return host.findChild<QPushButton*>(u"buttonOP"_s) != nullptr; }));
    EXPECT_EQ(retry(), nullptr);
    EXPECT_TRUE(shows(u"or"_s));
    EXPECT_FALSE(result->done);
    QTest::keyClick(form()->userNameField()->lineEdit(), Qt::Key_Escape);
    ASSERT_TRUE(until([&] { return result->done; }));
    // The closed dialog's widgets go before the next case looks for its own.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(LoginDialogTest, AnAuthenticatorCheckAsksForDigitsAndACheckedCodeAnswersTrue) {
  server.setReplyFor("/api/login", answer(200, R"({"type":"email_check","tfa_type":"tfa_check","secret":"sec","user":{"name":"cy","email":"c@x"}})"));
  auto result = settle(loginDialog(*context));
  ASSERT_TRUE(until([&] { return form() != nullptr; }));
  type(u"cy"_s, u"pw"_s);
  pressEnter();
  Dialog2FaField* code = nullptr;
  ASSERT_TRUE(until([&] { return (code = host.findChild<Dialog2FaField*>()) != nullptr; }));
  EXPECT_EQ(host.findChild<DialogEmailCodeField*>(), nullptr);
  for (auto* field : host.findChildren<DialogTextField*>()) {
    EXPECT_NE(field->lineEdit()->accessibleName(), u"Email"_s) << "no e-mail line for an authenticator code";
  }
  auto* verify = host.findChild<QPushButton*>(u"Verify"_s);
  ASSERT_NE(verify, nullptr);
  QTest::keyClicks(code->lineEdit(), u"12345"_s);
  EXPECT_FALSE(verify->isEnabled());

  server.setReplyFor("/api/login", answer(200, R"({"access_token":"tok-2","type":"access_token","user":{"name":"cy"}})"));
  QTest::keyClicks(code->lineEdit(), u"6"_s);  // complete: sent at once
  ASSERT_TRUE(until([&] { return result->done; }));
  EXPECT_EQ(result->value, std::optional<std::optional<bool>>(true));
  EXPECT_EQ(local("access_token"), u"tok-2"_s);
  EXPECT_EQ(pulls, 1);
  const auto sent = nlohmann::ordered_json::parse(server.requests().back().body);
  EXPECT_EQ(sent["type"], "email_code");
  EXPECT_EQ(sent["username"], "cy");
  EXPECT_EQ(sent["verificationCode"], "123456");
  EXPECT_EQ(sent["tfaCode"], "123456");
  EXPECT_EQ(sent["secret"], "sec");
  EXPECT_FALSE(sent.contains("password"));
  EXPECT_TRUE(dialogs().empty());
}

TEST_F(LoginDialogTest, AnEmailCheckShowsTheAddressAndVerifyFollowsTheCodesLength) {
  server.setReplyFor("/api/login", answer(200, R"({"type":"email_check","secret":"s","user":{"name":"bob","email":"bob@example.com"}})"));
  auto result = settle(loginDialog(*context));
  ASSERT_TRUE(until([&] { return form() != nullptr; }));
  type(u"bob"_s, u"pw"_s);
  pressEnter();
  DialogEmailCodeField* code = nullptr;
  ASSERT_TRUE(until([&] { return (code = host.findChild<DialogEmailCodeField*>()) != nullptr; }));
  bool emailShown = false;
  for (auto* field : host.findChildren<DialogTextField*>()) {
    if (field->lineEdit()->accessibleName() == u"Email"_s) emailShown = field->text() == u"bob@example.com"_s;
  }
  EXPECT_TRUE(emailShown);
  auto* verify = host.findChild<QPushButton*>(u"Verify"_s);
  server.setReplyFor("/api/login", answer(200, R"({"error":"Invalid code"})"));
  QTest::keyClicks(code->lineEdit(), u"ab1cD"_s);
  EXPECT_FALSE(verify->isEnabled());
  QTest::keyClicks(code->lineEdit(), u"9"_s);
  ASSERT_TRUE(until([&] { return code->shownError() == u"Invalid code"_s; }));
  EXPECT_TRUE(verify->isEnabled()) << "any six characters make an e-mail code";
  EXPECT_FALSE(result->done);
  QTest::keyClick(code->lineEdit(), Qt::Key_Escape);
  ASSERT_TRUE(until([&] { return dialogs().size() == 1; }));
  EXPECT_FALSE(result->done) << "the login dialog stays after a cancelled code";
}

}  // namespace
}  // namespace marovane::ui::testing
