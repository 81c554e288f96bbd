// The external-login controls: the controller's chain of core calls (held stand-in replies
// show their order), the providers' branding, and one provider's sign-in as its control follows
// the core's answers.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTextEdit>
#include <algorithm>
#include <QTest>
#include <deque>

#include "common/widgets/login/button_op.h"
#include "common/widgets/login/config_op.h"
#include "common/widgets/login/oidc_auth_controller.h"
#include "common/widgets/login/oidc_auth_status.h"
#include "common/widgets/login/widget_op.h"
#include "common/widgets/login/widget_op_state.h"
#include "libmarovane_test_controls.h"
#include "shell_test_support.h"

namespace marovane::ui::testing {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

std::vector<std::string> authCalls() {
  std::vector<std::string> calls;
  for (const auto& entry : journal()) {
    const std::string op = entry["op"].get<std::string>();
    if (op == "main_account_auth") calls.push_back("start " + entry["args"]["op"].get<std::string>());
    if (op == "main_account_auth_cancel") calls.push_back("cancel");
  }
  return calls;
}

class OidcControllerTest : public StandinTest {
 protected:
  std::shared_ptr<OidcAuthController> controller = OidcAuthController::create(bridge);
};

TEST_F(OidcControllerTest, ASecondProviderCancelsTheFirstBeforeItStarts) {
  mvtest_hold("main_account_auth_cancel");
  auto first = settle(controller->start(u"github"_s));
  auto second = settle(controller->start(u"azure"_s));
  EXPECT_EQ(controller->currentOp().value(), u"azure"_s);
  mvtest_release("main_account_auth_cancel");
  ASSERT_TRUE(pumpUntil([&] { return first->done && second->done; }, 10s,
                        [] { mvtest_release("main_account_auth_cancel"); }));
  ASSERT_TRUE(first->value && second->value);
  EXPECT_FALSE(**first->value) << "the first lost to the second";
  EXPECT_TRUE(**second->value);
  // The first's step found itself superseded after its cancel and started nothing.
  EXPECT_EQ(authCalls(), (std::vector<std::string>{"cancel", "cancel", "start azure"}));
}

TEST_F(OidcControllerTest, ClosingWhileALoginRunsCancelsBeforeAndAfterTheChain) {
  mvtest_hold("main_account_auth");
  auto started = settle(controller->start(u"github"_s));
  ASSERT_TRUE(pumpUntil([] { return authCalls().size() == 2; }));
  auto closed = settle(controller->close());
  ASSERT_TRUE(pumpUntil([] { return authCalls().size() == 3; }));
  EXPECT_FALSE(closed->done) << "the second cancel waits for the chain";
  mvtest_release("main_account_auth");
  ASSERT_TRUE(pumpUntil([&] { return closed->done && started->done; }));
  EXPECT_EQ(authCalls(), (std::vector<std::string>{"cancel", "start github", "cancel", "cancel"}));
  EXPECT_FALSE(**started->value);
  EXPECT_FALSE(controller->canStart());
  EXPECT_TRUE(controller->currentOp().value().isEmpty());
}

TEST_F(OidcControllerTest, ClosingAfterThePasswordLoginCancelsNothing) {
  controller->currentOp().set(OidcAuthController::kPasswordOp);
  auto closed = settle(controller->close());
  ASSERT_TRUE(pumpUntil([&] { return closed->done; }));
  EXPECT_TRUE(authCalls().empty());
}

TEST_F(OidcControllerTest, ProviderButtonsAreDisabledWhileACancelRuns) {
  ManualClock time;
  ObservableText& current = controller->currentOp();
  ButtonOP button(u"github"_s, current, std::nullopt, Qt::gray, 36, [] {}, [this] { return controller->canStart(); },
                  [](const QString& text) { return text; });
  QObject::connect(&controller->cancelling(), &ObservableFlag::changed, &button, [&button] { button.refreshEnabled(); });
  auto started = settle(controller->start(u"github"_s));
  ASSERT_TRUE(pumpUntil([&] { return started->done; }));
  EXPECT_TRUE(button.isEnabled());
  mvtest_hold("main_account_auth_cancel");
  auto cancelled = settle(controller->cancelCurrent(u"github"_s));
  EXPECT_TRUE(controller->cancelling().value());
  EXPECT_FALSE(button.isEnabled());
  mvtest_release("main_account_auth_cancel");
  ASSERT_TRUE(pumpUntil([&] { return cancelled->done; }));
  EXPECT_TRUE(**cancelled->value);
  EXPECT_TRUE(button.isEnabled());
  current.set(OidcAuthController::kPasswordOp);
  EXPECT_FALSE(button.isEnabled()) << "the password login disables every provider";
}

TEST(OidcBranding, NamesAndIcons) {
  struct Case {
    QString op;
    QString key;
    QString iconKey;
    QString asset;
  };
  const Case cases[] = {
      {u"azure"_s, u"Continue with {Microsoft}"_s, u"microsoft"_s, u":/login/assets/auth-microsoft.svg"_s},
      {u"AzURE"_s, u"Continue with {Microsoft}"_s, u"microsoft"_s, u":/login/assets/auth-microsoft.svg"_s},
      {u"github"_s, u"Continue with {GitHub}"_s, u"github"_s, u":/login/assets/auth-github.svg"_s},
      {u"GitLab"_s, u"Continue with {GitLab}"_s, u"gitlab"_s, u":/login/assets/auth-gitlab.svg"_s},
      {u"keycloak"_s, u"Continue with {Keycloak}"_s, u"keycloak"_s, u":/login/assets/auth-default.svg"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op.toStdString());
    EXPECT_EQ(continueWithKey(c.op), c.key);
    EXPECT_EQ(oidcProviderBranding(c.op).iconKey, c.iconKey);
    EXPECT_EQ(iconAssetPath(c.iconKey), c.asset);
    EXPECT_TRUE(QFile::exists(c.asset));
  }
  EXPECT_TRUE(IconOP(u"github"_s, u"<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>"_s).drawsGivenIcon());
  EXPECT_FALSE(IconOP(u"github"_s, u"not svg"_s).drawsGivenIcon());
  EXPECT_FALSE(ConfigOP::fromJson(AccountJson::parse(R"({"icon":"x"})")));
}

// One provider's control on scripted core answers; the sign-in starts at once.
class ProviderControlTest : public ::testing::Test {
 protected:
  OidcSignIn signIn() {
    OidcSignIn s;
    s.start = [this](QString op) -> QCoro::Task<OidcCallResult> {
      ++starts;
      current.set(op);
      co_return startResult;
    };
    s.cancel = [this](QString) -> QCoro::Task<OidcCallResult> {
      ++cancels;
      co_return cancelResult;
    };
    s.canStart = [] { return true; };
    return s;
  }
  OidcEnvironment environment() {
    OidcEnvironment e;
    e.translate = [](const QString& text) { return text; };
    e.clock = time.clock();
    e.queryAuthResult = [this]() -> QCoro::Task<QString> {
      ++queries;
      ++inFlight;
      mostInFlight = std::max(mostInFlight, inFlight);
      // A slow core answers after `queryTakes` on the window clock.
      if (queryTakes > 0ms) co_await time.clock().sleep(queryTakes);
      --inFlight;
      QString next;
      if (!answers.empty()) {
        next = QString::fromStdString(answers.front());
        answers.pop_front();
      }
      co_return next;
    };
    e.openUrl = [this](const QUrl& url) {
      opened << url.toString();
      return true;
    };
    e.copyToClipboard = [this](const QString& text) { copied << text; };
    e.showToast = [this](const QString& text) { toasts << text; };
    return e;
  }
  std::unique_ptr<WidgetOP> control(const QString& name) {
    return std::make_unique<WidgetOP>(ConfigOP{name, std::nullopt}, current, signIn(), environment(),
                                      [this](const AccountJson& body) { bodies.push_back(body); }, false);
  }
  void press(WidgetOP& op) {
    auto done = settle(op.state().press());
    ASSERT_TRUE(done->done);
  }
  void tick() { time.advance(1s); }

  ManualClock time;
  ObservableText current;
  std::deque<std::string> answers;
  OidcCallResult startResult{true};
  OidcCallResult cancelResult{true};
  std::chrono::milliseconds queryTakes{0};
  int inFlight = 0;
  int mostInFlight = 0;
  int starts = 0;
  int cancels = 0;
  int queries = 0;
  QStringList opened;
  QStringList copied;
  QStringList toasts;
  std::vector<AccountJson> bodies;
};

TEST_F(ProviderControlTest, AnswersAreShownAndTheFirstAddressOpenedOnce) {
  auto github = control(u"github"_s);
  answers = {R"({"state_msg":"Requesting account auth","failed_msg":"","url":null})",
             R"({"state_msg":"Requesting account auth","failed_msg":"","url":"https://id.example/a?code=1","url_launched":false})",
             R"({"state_msg":"Requesting account auth","failed_msg":"","url":"https://id.example/b?code=2"})",
             "",
             R"({"state_msg":"Login account auth","failed_msg":"","auth_body":{"access_token":"t","type":"access_token"}})"};
  press(*github);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(queries, 1) << "the first query goes at once";
  EXPECT_EQ(github->state().stateText(), u"Waiting account auth"_s) << "requesting without an address";
  EXPECT_TRUE(github->statusArea()->isVisibleTo(github.get()));

  tick();
  EXPECT_EQ(github->state().stateText(), u"Requesting account auth"_s);
  EXPECT_EQ(github->state().authUrl(), u"https://id.example/a?code=1"_s);
  EXPECT_EQ(opened, QStringList{u"https://id.example/a?code=1"_s});
  EXPECT_TRUE(github->status()->fallback()->isVisibleTo(github.get()));

  tick();  // another address in the same attempt is neither shown nor opened
  EXPECT_EQ(github->state().authUrl(), u"https://id.example/a?code=1"_s);
  EXPECT_EQ(opened.size(), 1);
  tick();  // an empty answer changes nothing, and the poll goes on
  EXPECT_TRUE(github->state().polling());
  tick();
  EXPECT_FALSE(github->state().polling());
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0]["access_token"], "t");
  EXPECT_TRUE(current.value().isEmpty());
  tick();
  EXPECT_EQ(queries, 5) << "no query after the body";
}

TEST_F(ProviderControlTest, AnAddressTheCoreOpenedOrThatIsNoWebAddressIsNotOpened) {
  for (const char* answer : {R"({"state_msg":"s","url":"https://id.example/x","url_launched":true})",
                             R"({"state_msg":"s","url":"file:///etc/passwd"})"}) {
    SCOPED_TRACE(answer);
    auto github = control(u"github"_s);
    answers = {answer};
    press(*github);
    EXPECT_FALSE(github->state().authUrl().isEmpty()) << "shown for copying";
    EXPECT_TRUE(opened.isEmpty());
  }
}

TEST_F(ProviderControlTest, AnUnchangedAnswerDoesNotRebuild) {
  auto github = control(u"github"_s);
  answers = {R"({"state_msg":"s1","failed_msg":""})", R"({"state_msg":"s1","failed_msg":""})"};
  press(*github);
  int rebuilds = 0;
  QObject::connect(&github->state(), &WidgetOpState::changed, [&] { ++rebuilds; });
  tick();
  EXPECT_EQ(rebuilds, 0);
  EXPECT_EQ(queries, 2);
}

TEST_F(ProviderControlTest, ACoreFailureStopsThePollAndAnotherProviderHidesIt) {
  auto github = control(u"github"_s);
  auto azure = control(u"azure"_s);
  answers = {R"({"state_msg":"","failed_msg":"Sign-in was refused"})"};
  press(*github);
  EXPECT_FALSE(github->state().polling());
  EXPECT_TRUE(current.value().isEmpty());
  EXPECT_EQ(github->shownFailure(), u"Sign-in was refused"_s);
  EXPECT_TRUE(github->statusArea()->isVisibleTo(github.get()));
  answers = {R"({"state_msg":"Waiting account auth"})"};
  press(*azure);
  EXPECT_TRUE(github->shownFailure().isEmpty());
  EXPECT_FALSE(github->statusArea()->isVisibleTo(github.get()));
}

TEST_F(ProviderControlTest, AFailedQueryShowsFailedAndCancels) {
  OidcEnvironment failing = environment();
  failing.queryAuthResult = []() -> QCoro::Task<QString> {
    throw std::runtime_error("core gone");
    co_return QString();
  };
  auto github = std::make_unique<WidgetOP>(ConfigOP{u"github"_s, std::nullopt}, current, signIn(), failing,
                                      [](const AccountJson&) {}, false);
  press(*github);
  EXPECT_EQ(github->shownFailure(), u"Failed"_s);
  EXPECT_EQ(cancels, 1);
  EXPECT_TRUE(current.value().isEmpty());
  EXPECT_FALSE(github->state().polling());
}

TEST_F(ProviderControlTest, TheCopyActionServesOnlyItsOwnAttemptAndAddress) {
  auto github = control(u"github"_s);
  answers = {R"({"state_msg":"s","url":"https://id.example/1"})"};
  press(*github);
  const auto attempt = github->state().authAttempt();
  auto stale = github->state().copyAction(attempt, u"https://id.example/other"_s);
  stale();
  EXPECT_TRUE(copied.isEmpty());

  OidcAuthFallback* fallback = github->status()->fallback();
  EXPECT_FALSE(fallback->expanded());
  QTest::mouseClick(fallback->link(), Qt::LeftButton);
  EXPECT_TRUE(fallback->expanded());
  EXPECT_EQ(copied, QStringList{u"https://id.example/1"_s});
  EXPECT_EQ(toasts, QStringList{u"Copied"_s});

  // Pressing again starts a new attempt: the old copy action no longer acts.
  auto old = github->state().copyAction(attempt, u"https://id.example/1"_s);
  answers = {R"({"state_msg":"s","url":"https://id.example/2"})"};
  press(*github);
  old();
  EXPECT_EQ(copied.size(), 1);
  EXPECT_FALSE(fallback->expanded()) << "a new address collapses the box";
}

// The expanded address wraps inside its box and holds the address's own characters: what a user
// selects and copies by hand is the URL.
TEST(OidcAuthFallbackTest, TheExpandedAddressWrapsAndItsSelectionIsTheAddress) {
  const QString url = u"https://id.example/authorize?client_id="_s + QString(240, u'x') + u"&state=1"_s;
  OidcAuthFallback fallback(false);
  fallback.setUrl(u"hint"_s, url, u"Copy to clipboard"_s, [] {});
  fallback.resize(240, 400);
  fallback.show();
  QTest::mouseClick(fallback.link(), Qt::LeftButton);
  ASSERT_TRUE(fallback.expanded());
  QCoreApplication::sendPostedEvents();
  QTextEdit* full = fallback.fullText();
  ASSERT_TRUE(full->isVisible());
  EXPECT_EQ(full->toPlainText(), url);
  EXPECT_LE(full->width(), fallback.width());
  EXPECT_GT(full->height(), 4 * full->fontMetrics().lineSpacing()) << "the address is shown whole, on several lines";

  full->setFocus();
  QTest::keyClick(full, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(full->textCursor().selectedText(), url);
  QGuiApplication::clipboard()->clear();
  QTest::keyClick(full, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), url);
}

TEST_F(ProviderControlTest, FailuresShowFailedAndClearTheOperationOnlyWhenTheCancelTookIt) {
  struct Case {
    const char* name;
    OidcCallResult start;
    bool queryFails;
    OidcCallResult cancel;
    bool operationCleared;
  };
  const Case cases[] = {
      {"the start fails, the cancel takes it", OidcCallResult::failure(u"core gone"_s), false, OidcCallResult(true), true},
      {"the query fails, the cancel takes it", OidcCallResult(true), true, OidcCallResult(true), true},
      {"the cancel fails too", OidcCallResult(true), true, OidcCallResult::failure(u"core gone"_s), false},
      {"the cancel was superseded", OidcCallResult(true), true, OidcCallResult(false), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startResult = c.start;
    cancelResult = c.cancel;
    cancels = 0;
    current.set(QString());
    OidcEnvironment env = environment();
    if (c.queryFails) {
      env.queryAuthResult = []() -> QCoro::Task<QString> {
        throw std::runtime_error("core gone");
        co_return QString();
      };
    }
    auto github = std::make_unique<WidgetOP>(ConfigOP{u"github"_s, std::nullopt}, current, signIn(), env,
                                             [](const AccountJson&) {}, false);
    press(*github);
    EXPECT_EQ(github->shownFailure(), u"Failed"_s);
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(github->state().polling());
    EXPECT_EQ(current.value().isEmpty(), c.operationCleared);
    // Whatever the cancel gave, the poll stays stopped.
    tick();
    tick();
    EXPECT_FALSE(github->state().polling());
  }
}

TEST_F(ProviderControlTest, OneQueryAtATimeAndAnOlderAttemptsLateAnswerIsDropped) {
  auto github = control(u"github"_s);
  queryTakes = 2500ms;
  answers = {R"({"state_msg":"Requesting account auth","url":"https://id.example/old"})",
             R"({"state_msg":"Requesting account auth","url":"https://id.example/new"})"};
  press(*github);
  tick();
  tick();
  EXPECT_EQ(queries, 1) << "the ticks that find a query running are skipped";
  // A new attempt while the old one's query runs: its answer no longer counts.
  press(*github);
  EXPECT_EQ(queries, 1);
  tick();
  EXPECT_TRUE(github->state().authUrl().isEmpty());
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_EQ(github->state().stateText(), u"Waiting account auth"_s);
  for (int i = 0; i < 4; ++i) tick();
  EXPECT_EQ(github->state().authUrl(), u"https://id.example/new"_s);
  EXPECT_EQ(opened, QStringList{u"https://id.example/new"_s});
  EXPECT_EQ(mostInFlight, 1);
}

TEST_F(ProviderControlTest, AClipboardThatFailsShowsFailed) {
  OidcEnvironment env = environment();
  env.copyToClipboard = [](const QString&) { throw std::runtime_error("no clipboard"); };
  auto github = std::make_unique<WidgetOP>(ConfigOP{u"github"_s, std::nullopt}, current, signIn(), env,
                                           [](const AccountJson&) {}, false);
  answers = {R"({"state_msg":"s","url":"https://id.example/1"})"};
  press(*github);
  QTest::mouseClick(github->status()->fallback()->link(), Qt::LeftButton);
  EXPECT_EQ(toasts, QStringList{u"Failed"_s});
  EXPECT_TRUE(github->status()->fallback()->expanded());
}

}  // namespace
}  // namespace marovane::ui::testing
