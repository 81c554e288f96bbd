// The prompts that answer the remote side's login questions, over a session of the stand-in
// core: what each sends, when it sends nothing, what follows it, and a peer that asks for its
// password before it answers.

#include "common/widgets/dialog/connection_login_dialogs.h"

#include <QCheckBox>
#include <QLabel>

#include "common/widgets/dialog/dialog_text_field.h"
#include "common/widgets/dialog/password_widget.h"
#include "common/widgets/dialog/verification_code_fields.h"
#include "generated_bridge/bridge_result.h"
#include "models/session_model/ffi.h"
#include "session_dialogs_fixture.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::StringLiterals;
using Outcome = ConnectLoginSubmit::Outcome;

class ConnectionLoginDialogsTest : public SessionDialogsTest {
 protected:
  // The loading dialog that follows a sent answer.
  bool loggingIn() const {
    for (auto* shown : shownDialogs(*page)) {
      for (auto* label : shown->findChildren<QLabel*>()) {
        if (label->text() == u"Logging in..."_s) return true;
      }
    }
    return false;
  }
};

TEST(ConnectLoginTest, TextsAreTrimmedAndEmptyOnesStopTheLogin) {
  using Text = std::optional<QString>;
  struct Case {
    const char* name;
    Text osUsername, osPassword, password;
    Outcome outcome;
    QString sentUsername, sentOsPassword, sentPassword;
  };
  const Case cases[] = {
      {"password", {}, {}, u"  pw "_s, Outcome::send, u""_s, u""_s, u"pw"_s},
      {"password of spaces", {}, {}, u"   "_s, Outcome::emptyPassword, {}, {}, {}},
      {"account alone", u" ana "_s, u" x "_s, {}, Outcome::send, u"ana"_s, u"x"_s, u""_s},
      {"user name of spaces", u"  "_s, u"x"_s, {}, Outcome::emptyUsername, {}, {}, {}},
      {"user name before password", u""_s, u""_s, u""_s, Outcome::emptyUsername, {}, {}, {}},
      {"account and a password of spaces", u"ana"_s, u""_s, u" "_s, Outcome::emptyPassword, {}, {}, {}},
      {"all three", u"ana"_s, u" os "_s, u"pw"_s, Outcome::send, u"ana"_s, u"os"_s, u"pw"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConnectLoginFields fields;
    fields.osUsername = c.osUsername;
    fields.osPassword = c.osPassword;
    fields.password = c.password;
    const ConnectLoginSubmit submit = checkConnectLogin(fields);
    EXPECT_EQ(submit.outcome, c.outcome);
    if (c.outcome != Outcome::send) continue;
    EXPECT_EQ(submit.osUsername, c.sentUsername);
    EXPECT_EQ(submit.osPassword, c.sentOsPassword);
    EXPECT_EQ(submit.password, c.sentPassword);
  }
}

TEST_F(ConnectionLoginDialogsTest, ThePasswordPromptSendsTheTrimmedPasswordWithTheRememberChoice) {
  start();
  bridge::runLogged(enterPasswordDialog(ffi), "test");
  auto* password = waitFor<PasswordWidget>();
  ASSERT_NE(password, nullptr);
  auto* remember = dialog()->findChild<QCheckBox*>();
  ASSERT_NE(remember, nullptr);
  EXPECT_EQ(remember->text(), u"Remember password"_s);
  EXPECT_FALSE(remember->isChecked()) << "the core remembers nothing for this peer";

  QTest::keyClicks(password->lineEdit(), u"   "_s);
  key(Qt::Key_Return, password->lineEdit());
  EXPECT_TRUE(settledCalls("session_login").empty()) << "a password of spaces is no password";
  ASSERT_NE(dialog(), nullptr);

  QTest::keyClicks(password->lineEdit(), u" pw "_s);
  remember->click();
  key(Qt::Key_Return, password->lineEdit());
  const auto calls = settledCalls("session_login");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0]["password"], "pw");
  EXPECT_EQ(calls[0]["osUsername"], "");
  EXPECT_EQ(calls[0]["remember"], true);
  EXPECT_TRUE(loggingIn());
}

TEST_F(ConnectionLoginDialogsTest, TheAccountPromptWantsAUserNameAndCanWaitForTheRemoteUser) {
  start();
  bridge::runLogged(enterUserLoginDialog(ffi, true), "test");
  auto* name = waitFor<DialogTextField>();
  ASSERT_NE(name, nullptr);
  ASSERT_TRUE(press(u"OK"_s));
  auto* error = dialog()->findChild<QLabel*>(u"dialogErrorLine"_s);
  ASSERT_NE(error, nullptr);
  EXPECT_TRUE(error->isVisibleTo(dialog()));
  EXPECT_EQ(error->text(), u"Empty Username"_s);
  QTest::keyClicks(name->lineEdit(), u" "_s);
  EXPECT_FALSE(error->isVisibleTo(dialog())) << "a change takes the complaint away";
  EXPECT_TRUE(settledCalls("session_login").empty());

  QTest::keyClicks(name->lineEdit(), u"ana "_s);
  QTest::keyClicks(dialog()->findChild<PasswordWidget*>()->lineEdit(), u"secret"_s);
  ASSERT_TRUE(press(u"OK"_s));
  const auto calls = settledCalls("session_login");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0]["osUsername"], "ana");
  EXPECT_EQ(calls[0]["osPassword"], "secret");
  EXPECT_EQ(calls[0]["password"], "");
  EXPECT_EQ(calls[0]["remember"], false);
  // The notice that waits for the remote user, whose only way out closes the tab.
  EXPECT_EQ(newestDialogButtons(*page), QStringList{u"Cancel"_s});
  key(Qt::Key_Return);
  EXPECT_FALSE(tabClosed()) << "Enter does nothing here";
  ASSERT_TRUE(press(u"Cancel"_s));
  EXPECT_TRUE(tabClosed());
}

TEST_F(ConnectionLoginDialogsTest, TheSecondFactorButtonWaitsForSixDigitsButEnterSendsAnyCode) {
  for (bool trusted : {false, true}) {
    SCOPED_TRACE(trusted);
    start({{"flow", "none"}, {"trusted_devices", trusted}});
    enter2FaDialog(ffi);
    auto* code = waitFor<Dialog2FaField>();
    ASSERT_NE(code, nullptr);
    QCheckBox* trust = dialog()->findChild<QCheckBox*>();
    EXPECT_EQ(trust != nullptr, trusted) << "the row only where the peer offers it";
    QPushButton* ok = dialogButtonNamed(*page, u"OK"_s);
    ASSERT_NE(ok, nullptr);
    QTest::keyClicks(code->lineEdit(), u"12345"_s);
    EXPECT_FALSE(ok->isEnabled());
    if (trusted) {
      QTest::keyClicks(code->lineEdit(), u"6"_s);
      EXPECT_TRUE(ok->isEnabled());
      trust->click();
      ok->click();
    } else {
      key(Qt::Key_Return, code->lineEdit());
    }
    const auto calls = settledCalls("session_send2fa");
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back()["code"], trusted ? "123456" : "12345");
    EXPECT_EQ(calls.back()["trustThisDevice"], trusted);
    EXPECT_TRUE(loggingIn());
    ffi->dialogManager().dismissAll();
  }
}

TEST_F(ConnectionLoginDialogsTest, WrongPasswordRetriesWithAnEmptyPromptAndItsCancelClosesTheTab) {
  start();
  bridge::runLogged(enterPasswordDialog(ffi), "test");
  QTest::keyClicks(waitFor<PasswordWidget>()->lineEdit(), u"typed"_s);
  wrongPasswordDialog(ffi, u"re-input-password"_s, u"Wrong Password"_s, u"Do you want to enter again?"_s);
  EXPECT_EQ(shownDialogs(*page).size(), 1u) << "the prompt before it is gone";
  EXPECT_EQ(newestDialogButtons(*page), (QStringList{u"Cancel"_s, u"Retry"_s}));
  key(Qt::Key_Return);
  auto* again = waitFor<PasswordWidget>();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->text().isEmpty());
  EXPECT_EQ(shownDialogs(*page).size(), 1u);

  wrongPasswordDialog(ffi, u"re-input-password"_s, u"Wrong Password"_s, u"Do you want to enter again?"_s);
  key(Qt::Key_Escape);
  EXPECT_TRUE(tabClosed());
}

TEST_F(ConnectionLoginDialogsTest, APeerWithAPasswordAnswersOnlyOnceItIsGiven) {
  start({{"password", "pw-1"}, {"fps", 0}});
  auto* password = waitFor<PasswordWidget>();
  ASSERT_NE(password, nullptr) << "the session asks before anything else";
  EXPECT_FALSE(ffi->ffiModel().pi().isSet());
  QTest::keyClicks(password->lineEdit(), u"wrong"_s);
  key(Qt::Key_Return, password->lineEdit());
  ASSERT_TRUE(pumpUntil([&] { return dialogButtonNamed(*page, u"Retry"_s) != nullptr; }));
  ASSERT_TRUE(press(u"Retry"_s));
  password = waitFor<PasswordWidget>();
  ASSERT_NE(password, nullptr);
  QTest::keyClicks(password->lineEdit(), u"pw-1"_s);
  key(Qt::Key_Return, password->lineEdit());
  ASSERT_TRUE(pumpUntil([&] { return ffi->ffiModel().pi().isSet(); })) << "the peer answers";
  EXPECT_EQ(callsOf("session_login").size(), 2u);
}

}  // namespace
}  // namespace marovane::ui::testing
