// The elevation, blocked-input, user-session, OS-password, switch-sides and restart dialogs over a
// session of the stand-in core: what each sends, the order in which they replace each other, and
// the keys that do nothing.

#include "common/widgets/dialog/elevation_dialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include "common/widgets/combo_box.h"
#include "common/widgets/dialog/dialog_parts.h"
#include "common/widgets/dialog/dialog_text_field.h"
#include "common/widgets/dialog/password_widget.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/session_model/ffi.h"
#include "session_dialogs_fixture.h"
#include "vqx_common/testing/log_capture.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::StringLiterals;

class ElevationDialogsTest : public SessionDialogsTest {
 protected:
  QString tag(const char* suffix) const { return ffi->sessionId().toString(QUuid::WithoutBraces) + QLatin1String(suffix); }
  bool shown(const char* suffix) const { return ffi->dialogManager().existing(tag(suffix)); }
  // Every label text of the newest dialog.
  QStringList texts() const {
    QStringList found;
    if (auto* shownDialog = dialog()) {
      for (auto* label : shownDialog->findChildren<QLabel*>()) found << label->text();
    }
    return found;
  }
  void runDialog(QCoro::Task<void> task) {
    auto done = settle(std::move(task));
    ASSERT_TRUE(pumpUntil([&] { return done->done; }));
  }
};

TEST(ElevationTextsTest, BlockedInputJoinsAndTheRefusalWithoutRetry) {
  struct Case {
    const char* type;
    const char* joined;
  };
  for (const Case& c : {Case{"on-uac", "Blocked\nAsk"}, Case{"on-foreground-elevated", "Blocked\n\nAsk"},
                        Case{"custom-uac-nook", "Blocked\nAsk"}}) {
    EXPECT_EQ(blockedInputText(QString::fromLatin1(c.type), u"Blocked"_s, u"Ask"_s), QString::fromLatin1(c.joined)) << c.type;
  }
  EXPECT_FALSE(elevationErrorOffersRetry(u"No permission"_s));
  EXPECT_TRUE(elevationErrorOffersRetry(u"no permission"_s));
  EXPECT_TRUE(elevationErrorOffersRetry(u"Failed"_s));
}

TEST(ElevationTextsTest, UserSessionsDecodeOrReadAsNone) {
  vqx::config::testing::LogCapture log({"App::session_dialogs"});
  struct Case {
    const char* json;
    std::size_t count;
    bool logged;
  };
  const Case cases[] = {
      {R"([{"sid":"1","name":"Alice"},{"sid":"2","name":"Bob"}])", 2, false},
      {"[]", 0, false},
      {"not json", 0, true},
      {R"({"sid":"1"})", 0, true},
      {R"([{"sid":1,"name":"Alice"}])", 0, true},
  };
  for (const Case& c : cases) {
    log.clear();
    EXPECT_EQ(decodeWindowsSessions(QString::fromUtf8(c.json)).size(), c.count) << c.json;
    EXPECT_EQ(!log.lines().empty(), c.logged) << c.json;
  }
  const auto decoded = decodeWindowsSessions(uR"([{"sid":"7","name":"Bob"}])"_s);
  EXPECT_EQ(decoded.front().sid, u"7"_s);
  EXPECT_EQ(decoded.front().name, u"Bob"_s);
}

TEST_F(ElevationDialogsTest, TheRequestSendsTheCredentialsAsTypedThenWaits) {
  start();
  showRequestElevationDialog(ffi);
  ASSERT_TRUE(shown("-request-elevation"));
  auto* username = dialog()->findChild<DialogTextField*>();
  ASSERT_NE(username, nullptr);
  EXPECT_FALSE(username->isVisibleTo(dialog())) << "the credentials belong to the second choice";
  QList<QRadioButton*> modes = dialog()->findChildren<QRadioButton*>();
  ASSERT_EQ(modes.size(), 2);
  modes[1]->click();
  EXPECT_TRUE(username->isVisibleTo(dialog()));
  ASSERT_TRUE(press(u"OK"_s));
  EXPECT_EQ(username->errorText(), u"Empty Username"_s);
  QTest::keyClicks(username->lineEdit(), u" admin "_s);
  key(Qt::Key_Return, username->lineEdit());
  auto* password = dialog()->findChild<PasswordWidget*>();
  EXPECT_EQ(password->errorText(), u"Empty Password"_s);
  EXPECT_EQ(username->errorText(), u"Empty Username"_s) << "a complaint stays while the dialog is open";
  EXPECT_TRUE(settledCalls("session_elevate_with_logon").empty());
  QTest::keyClicks(password->lineEdit(), u"pw "_s);
  ASSERT_TRUE(press(u"OK"_s));
  const auto calls = settledCalls("session_elevate_with_logon");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0]["username"], " admin ");
  EXPECT_EQ(calls[0]["password"], "pw ");
  EXPECT_FALSE(shown("-request-elevation"));
  EXPECT_TRUE(shown("-wait-uac"));
  key(Qt::Key_Escape);
  key(Qt::Key_Return);
  EXPECT_TRUE(shown("-wait-uac")) << "only its button ends the wait";

  showRequestElevationDialog(ffi);
  EXPECT_FALSE(shown("-wait-uac")) << "the request dismisses the session's other dialogs";
  ASSERT_TRUE(press(u"OK"_s));
  EXPECT_EQ(settledCalls("session_elevate_direct").size(), 1u);
}

TEST_F(ElevationDialogsTest, BlockedInputWaitsWhileAnElevationIsUnderWay) {
  start();
  showWaitUacDialog(ffi, u"wait-uac"_s);
  showOnBlockDialog(ffi, u"on-uac"_s, u"Prompt"_s, u"Blocked"_s);
  EXPECT_FALSE(shown("-on-uac"));
  ASSERT_TRUE(press(u"OK"_s));
  showOnBlockDialog(ffi, u"on-uac"_s, u"Prompt"_s, u"Blocked"_s);
  ASSERT_TRUE(shown("-on-uac"));
  EXPECT_EQ(newestDialogButtons(*page), (QStringList{u"Wait"_s, u"Request Elevation"_s}));
  EXPECT_TRUE(texts().contains(u"Blocked\nYou can also ask for elevation if someone is at the remote device."_s));
  key(Qt::Key_Return);
  EXPECT_FALSE(shown("-on-uac"));
  EXPECT_TRUE(shown("-request-elevation"));
}

TEST_F(ElevationDialogsTest, AnElevationErrorOffersRetryUnlessRefusedButEnterAlwaysRetries) {
  start();
  for (const QString& text : {u"No permission"_s, u"Failed"_s}) {
    SCOPED_TRACE(text.toStdString());
    ffi->dialogManager().dismissAll();
    showElevationError(ffi, u"elevation-error"_s, u"Elevation Error"_s, text);
    ASSERT_TRUE(shown("-elevation-error"));
    const QStringList buttons = text == u"Failed"_s ? QStringList{u"Cancel"_s, u"Retry"_s} : QStringList{u"Cancel"_s};
    EXPECT_EQ(newestDialogButtons(*page), buttons);
    key(Qt::Key_Return);
    EXPECT_FALSE(shown("-elevation-error"));
    EXPECT_TRUE(shown("-request-elevation"));
  }
  // The error stands beside what is shown.
  showElevationError(ffi, u"elevation-error"_s, u"Elevation Error"_s, u"Failed"_s);
  EXPECT_TRUE(shown("-request-elevation"));
  key(Qt::Key_Escape);
  EXPECT_FALSE(shown("-elevation-error"));
}

TEST_F(ElevationDialogsTest, TheUserSessionChoiceStartsOnTheFirstAndOffersNoWayOut) {
  start();
  showWindowsSessionsDialog(u"Multiple Windows sessions found"_s, u"Please select the session you want to connect to"_s,
                            ffi, uR"([{"sid":"s-1","name":"Alice"},{"sid":"s-2","name":"Bob"}])"_s);
  auto* choice = dialog()->findChild<ComboBox*>();
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->currentText(), u"Alice"_s);
  EXPECT_EQ(newestDialogButtons(*page), QStringList{u"Connect"_s});
  key(Qt::Key_Escape);
  key(Qt::Key_Return);
  ASSERT_NE(dialog(), nullptr);
  choice->pick(1);
  ASSERT_TRUE(press(u"Connect"_s));
  const auto calls = settledCalls("session_send_selected_session_id");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0]["sid"], "s-2");
  EXPECT_EQ(dialog(), nullptr);

  showWindowsSessionsDialog(u"t"_s, u"x"_s, ffi, u"[]"_s);
  EXPECT_EQ(dialog(), nullptr) << "no sessions, no dialog";
}

TEST_F(ElevationDialogsTest, TheOsPasswordIsStoredTrimmedAndTypedOnlyWhenThereIsOne) {
  start();
  struct Case {
    const char* typed;
    bool login;
    bool clickAutoLogin;  // it starts from what was stored last: on at first
    const char* autoLogin;
    std::size_t typedOnPeer;
  };
  int closed = 0;
  std::size_t typedBefore = 0;
  for (const Case& c : {Case{" os-731 ", true, false, "Y", 1}, Case{"   ", true, true, "", 0},
                        Case{"os-731", false, true, "Y", 0}}) {
    SCOPED_TRACE(c.typed);
    runDialog(showSetOSPassword(ffi, c.login, QString(), [&closed] { ++closed; }));
    auto* password = dialog()->findChild<PasswordWidget*>();
    ASSERT_NE(password, nullptr);
    QTest::keyClicks(password->lineEdit(), QString::fromLatin1(c.typed));
    if (c.clickAutoLogin) dialog()->findChild<QCheckBox*>()->click();
    ASSERT_TRUE(press(u"OK"_s));
    const auto stored = settledCalls("session_peer_option");
    ASSERT_GE(stored.size(), 2u);
    EXPECT_EQ(stored[stored.size() - 2]["name"], "os-password");
    EXPECT_EQ(stored[stored.size() - 2]["value"], QString::fromLatin1(c.typed).trimmed().toStdString());
    EXPECT_EQ(stored.back()["name"], "auto-login");
    EXPECT_EQ(stored.back()["value"], c.autoLogin);
    EXPECT_EQ(callsOf("session_input_os_password").size() - typedBefore, c.typedOnPeer);
    typedBefore = callsOf("session_input_os_password").size();
  }
  EXPECT_EQ(closed, 3);

  // The stored values open the dialog; Cancel still reports its closing.
  runDialog(showSetOSPassword(ffi, false, std::nullopt, [&closed] { ++closed; }));
  EXPECT_EQ(dialog()->findChild<PasswordWidget*>()->text(), u"os-731"_s);
  EXPECT_FALSE(storedInTheClear("os-731")) << "the core keeps it sealed";
  EXPECT_TRUE(dialog()->findChild<QCheckBox*>()->isChecked()) << "the last OK stored it on";
  key(Qt::Key_Escape);
  EXPECT_EQ(closed, 4);
  EXPECT_EQ(dialog(), nullptr);
}

TEST_F(ElevationDialogsTest, SwitchingSidesWaitsForTheCoreThenClosesThePeersTab) {
  start();
  showConfirmSwitchSidesDialog(ffi, u"123"_s);
  key(Qt::Key_Escape);
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_TRUE(settledCalls("session_switch_sides").empty());
  showConfirmSwitchSidesDialog(ffi, u"123"_s);
  key(Qt::Key_Return);
  ASSERT_TRUE(pumpUntil([&] { return tabClosed(); }));
  EXPECT_EQ(callsOf("session_switch_sides").size(), 1u);
}

TEST_F(ElevationDialogsTest, RestartingNamesThePeerAndOnlyOkRestarts) {
  start();
  PeerInfo& pi = ffi->ffiModel().pi();
  pi.username = u"ana"_s;
  pi.hostname = u"lab"_s;
  EXPECT_EQ(restartQuestion(u"Restart?"_s, pi.username, pi.hostname, u"123"_s), u"Restart? \nana@lab(123) ?"_s);
  for (Qt::Key leaving : {Qt::Key_Escape, Qt::Key_unknown}) {
    showRestartRemoteDevice(pi, u"123"_s, ffi);
    if (leaving == Qt::Key_Escape) {
      key(Qt::Key_Escape);
    } else {
      ASSERT_TRUE(press(u"Cancel"_s));
    }
    EXPECT_EQ(dialog(), nullptr);
  }
  EXPECT_TRUE(settledCalls("session_restart_remote_device").empty());
  showRestartRemoteDevice(pi, u"123"_s, ffi);
  // The question is as large as every other dialog's words.
  QLabel* question = nullptr;
  for (QLabel* label : dialog()->findChildren<QLabel*>()) {
    if (label->text().contains(u"ana@lab(123)"_s)) question = label;
  }
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->font().pixelSize(), dialog_parts::TextOptions{}.pixelSize);
  key(Qt::Key_Return);
  EXPECT_EQ(settledCalls("session_restart_remote_device").size(), 1u);
}

}  // namespace
}  // namespace marovane::ui::testing
