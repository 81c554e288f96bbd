// The security dialogs over the stand-in core: the change of ID with its live rules and its
// status polled on the window's clock, the whitelists, two-factor set-up with its QR code read
// back by a scanner, the bot, and the plain confirmation.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "common/options/option_helpers.h"
#include "common/widgets/custom_password/rule_chips.h"
#include "common/widgets/dialog/change_id_dialog.h"
#include "common/widgets/dialog/common_confirm_dialog.h"
#include "common/widgets/dialog/dialog_text_field.h"
#include "common/widgets/dialog/qr_code.h"
#include "common/widgets/dialog/two_factor_dialogs.h"
#include "common/widgets/dialog/verification_code_fields.h"
#include "common/widgets/dialog/whitelist_dialogs.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "dialog_test_support.h"
#include "libmarovane_behaviour_controls.h"
#include "libmarovane_test_controls.h"
#include "password_security/totp.h"
#include "shell_test_support.h"

namespace marovane::ui::testing {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

constexpr const char* kSecret = "JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP";

std::string codeAt(std::int64_t unixSeconds) {
  return vqx::password_security::totp_code(*vqx::password_security::decode_base32(kSecret), unixSeconds);
}

std::int64_t nowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

class SecurityDialogsTest : public OverlayDialogsTest {
 protected:
  void TearDown() override {
    // A change of ID writes the core's configuration from a thread of its own: it ends (the
    // restart waits for it) before the case's HOME goes.
    mvtest_restart_core();
    OverlayDialogsTest::TearDown();
  }
  template <typename T>
  T* find(const QString& name = {}) const {
    return view() != nullptr ? view()->findChild<T*>(name) : nullptr;
  }
  void press(const QString& button) {
    auto* found = find<QPushButton>(button);
    ASSERT_NE(found, nullptr) << button.toStdString();
    found->click();
    settleFor(0ms);
  }
  void settleFor(std::chrono::milliseconds by) {
    time.advance(by);
    for (int i = 0; i < 6; ++i) deliverReplies();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QString option(const char* key) { return bridge.mainGetOptionSync(QString::fromLatin1(key)).value_or(u"?"_s); }

  ManualClock time;
  int callbacks = 0;
};

TEST_F(SecurityDialogsTest, AnIdThatBreaksARuleIsRefusedUnderTheFieldAndNeverReachesTheCore) {
  changeIdDialog(dialogs, bridge, time.clock());
  auto* field = find<DialogTextField>(u"newIdField"_s);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->suffixText(), u"0/16"_s);
  const std::pair<QString, QString> cases[] = {
      {u""_s, u"Prompt:  starts with a letter, length 6 to 16, allowed characters"_s},
      {u"1abcdef"_s, u"Prompt:  starts with a letter"_s},
      {u"abc"_s, u"Prompt:  length 6 to 16"_s},
      {u"abc.def"_s, u"Prompt:  allowed characters"_s},
      {u"abcd\u00E9f"_s, u"Prompt:  allowed characters"_s},
  };
  for (const auto& [typed, error] : cases) {
    field->lineEdit()->setText(typed);
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(field->errorText(), error) << typed.toStdString();
    // Each keystroke clears it again.
    QTest::keyClicks(field->lineEdit(), u"x"_s);
    EXPECT_TRUE(field->errorText().isEmpty()) << typed.toStdString();
  }
  EXPECT_TRUE(journalCalls("main_change_id").empty());

  field->lineEdit()->clear();
  QTest::keyClicks(field->lineEdit(), u"abcdefghijklmnopqrs"_s);
  EXPECT_EQ(field->text(), u"abcdefghijklmnop"_s) << "a seventeenth character cannot be typed";
  EXPECT_EQ(field->suffixText(), u"16/16"_s);
  field->lineEdit()->setText(u"abcdef"_s);
  auto* chips = find<RuleChips>();
  ASSERT_NE(chips, nullptr);
  EXPECT_TRUE(chips->passes(0) && chips->passes(1) && chips->passes(2));
  QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
  EXPECT_FALSE(chips->passes(1)) << "the length chip turns pink at once";
  EXPECT_TRUE(chips->passes(0) && chips->passes(2));
}

TEST_F(SecurityDialogsTest, TheStatusIsAskedEvery100msUntilItIsFinal) {
  for (const char* answer : {" ", " ", ""}) queueAnswer("main_get_async_status", answer);
  changeIdDialog(dialogs, bridge, time.clock());
  auto* field = find<DialogTextField>(u"newIdField"_s);
  QTest::keyClicks(field->lineEdit(), u" abc_def1 "_s);
  QTest::keyClick(field->lineEdit(), Qt::Key_Return);
  settleFor(0ms);
  ASSERT_FALSE(dialogs.tags().isEmpty());
  EXPECT_TRUE(find<QProgressBar>(u"dialogBusy"_s)->isVisible());
  EXPECT_EQ(journalCalls("main_change_id").at(0)["newId"], "abc_def1") << "sent trimmed";
  settleFor(99ms);
  EXPECT_EQ(journalCalls("main_get_async_status").size(), 1U);
  settleFor(1ms);
  EXPECT_EQ(journalCalls("main_get_async_status").size(), 2U);
  settleFor(100ms);
  EXPECT_EQ(journalCalls("main_get_async_status").size(), 3U);
  EXPECT_TRUE(dialogs.tags().isEmpty()) << "an empty status closes the dialog";
  for (auto wait : time.requestedSleeps()) EXPECT_EQ(wait, 100ms);
}

TEST_F(SecurityDialogsTest, TheCoresRefusalStaysUnderTheFieldAndAnImmediateSuccessClosesAtOnce) {
  queueAnswer("main_get_async_status", "Not available");
  changeIdDialog(dialogs, bridge, time.clock());
  auto* field = find<DialogTextField>(u"newIdField"_s);
  QTest::keyClicks(field->lineEdit(), u"taken_id"_s);
  press(u"OK"_s);
  EXPECT_EQ(field->errorText(), u"Prompt: Not available"_s);
  EXPECT_FALSE(find<QProgressBar>(u"dialogBusy"_s)->isVisible());
  EXPECT_EQ(field->text(), u"taken_id"_s);

  // The stand-in's own job: its status may already be final at the first answer.
  field->lineEdit()->setText(u"abc_def1"_s);
  press(u"OK"_s);
  // The job runs on a thread of the stand-in: the polls go on until it has ended.
  EXPECT_TRUE(pumpUntil([&] { return dialogs.tags().isEmpty(); }, 10s, [&] { settleFor(100ms); }));
  auto id = settle(bridge.mainGetMyId());
  settleFor(0ms);
  EXPECT_EQ(id->value.value_or(QString()), u"abc_def1"_s);
}

TEST_F(SecurityDialogsTest, TheIpWhitelistIsStoredOnlyWhenEveryEntryIsAnAddress) {
  OptionHelpers options(bridge);
  auto opened = settle(changeWhiteList(dialogs, bridge, options, time.clock(), [this] { ++callbacks; }));
  settleFor(0ms);
  auto* field = find<QPlainTextEdit>(u"whitelistField"_s);
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(field->toPlainText().isEmpty());
  field->setPlainText(u"10.0.0.0/8\n256.1.1.1"_s);
  press(u"OK"_s);
  EXPECT_EQ(find<QLabel>(u"whitelistError"_s)->text(), u"Invalid IP 256.1.1.1"_s);
  EXPECT_EQ(option("whitelist"), QString());
  EXPECT_EQ(callbacks, 0);
  // Enter types a line break: the list is stored only by OK.
  field->setFocus();
  field->moveCursor(QTextCursor::End);
  field->setPlainText(u"10.0.0.0/8\n192.168.1.10"_s);
  field->moveCursor(QTextCursor::End);
  QTest::keyClick(field, Qt::Key_Return);
  QTest::keyClicks(field, u"fe80::1/64"_s);
  EXPECT_FALSE(dialogs.tags().isEmpty());
  press(u"OK"_s);
  EXPECT_TRUE(dialogs.tags().isEmpty());
  EXPECT_EQ(option("whitelist"), u"10.0.0.0/8,192.168.1.10,fe80::1/64"_s);
  EXPECT_EQ(callbacks, 1);

  auto again = settle(changeWhiteList(dialogs, bridge, options, time.clock(), [this] { ++callbacks; }));
  settleFor(0ms);
  EXPECT_EQ(find<QPlainTextEdit>(u"whitelistField"_s)->toPlainText(), u"10.0.0.0/8\n192.168.1.10\nfe80::1/64"_s);
  press(u"Clear"_s);
  EXPECT_EQ(option("whitelist"), QString());
  EXPECT_EQ(callbacks, 2);
  EXPECT_TRUE(dialogs.tags().isEmpty());
}

TEST_F(SecurityDialogsTest, AFixedWhitelistIsReadOnlyAndACustomClientStoresTheEmptyListAsAComma) {
  configure(R"({"build-flags": {"custom-client": true}, "override-settings": {"whitelist": "10.0.0.0/8"}})");
  OptionHelpers options(bridge);
  auto fixed = settle(changeWhiteList(dialogs, bridge, options, time.clock(), {}));
  settleFor(0ms);
  EXPECT_FALSE(find<QPlainTextEdit>(u"whitelistField"_s)->isEnabled());
  EXPECT_EQ(find<QPlainTextEdit>(u"whitelistField"_s)->toPlainText(), u"10.0.0.0/8"_s);
  EXPECT_EQ(find<QPushButton>(u"OK"_s), nullptr);
  EXPECT_EQ(find<QPushButton>(u"Clear"_s), nullptr);
  press(u"Cancel"_s);

  auto ids = settle(changeIdWhiteList(dialogs, bridge, options, time.clock(), [this] { ++callbacks; }));
  settleFor(0ms);
  find<QPlainTextEdit>(u"whitelistField"_s)->setPlainText(u" ;, "_s);
  press(u"OK"_s);
  EXPECT_EQ(option("id-whitelist"), u","_s);
  EXPECT_EQ(callbacks, 1);
}

TEST(QrCodeTest, AScannerReadsTheUriBackAtTheDialogsSize) {
  const QString uri = u"otpauth://totp/Marovane:123456789?secret=JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP&issuer=Marovane"_s;
  const std::optional<QImage> image = qrCodeImage(uri, kTwoFactorQrSize);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size(), QSize(kTwoFactorQrSize, kTwoFactorQrSize));
  for (int y = 0; y < image->height(); ++y) {
    for (int x = 0; x < image->width(); ++x) {
      const QRgb pixel = image->pixel(x, y) & 0xFFFFFF;
      ASSERT_TRUE(pixel == 0 || pixel == 0xFFFFFF) << "black modules on white";
    }
  }
  QTemporaryDir dir;
  const QString file = dir.filePath(u"qr.png"_s);
  ASSERT_TRUE(image->save(file));
  QProcess scanner;
  scanner.start(u"zbarimg"_s, {u"--raw"_s, u"-q"_s, file});
  ASSERT_TRUE(scanner.waitForFinished(10000)) << "zbarimg (zbar-tools) must be installed";
  EXPECT_EQ(QString::fromUtf8(scanner.readAllStandardOutput()).trimmed(), uri);
}

TEST(TwoFactorUriTest, TheSecretIsTheFirstSecretParameter) {
  const std::pair<QString, QString> cases[] = {
      {u"otpauth://totp/M:1?secret=ABC&issuer=M"_s, u"ABC"_s},
      {u"otpauth://totp/M:1?issuer=M&secret=XYZ"_s, u"XYZ"_s},
      {u"otpauth://totp/M:1?secret=A&secret=B"_s, u"A"_s},
      {u"otpauth://totp/M:1?issuer=M"_s, u""_s},
      {u"otpauth://totp/M:1?secret=&issuer=M"_s, u""_s},
  };
  for (const auto& [uri, secret] : cases) EXPECT_EQ(secretOfEnrolmentUri(uri), secret) << uri.toStdString();
}

TEST_F(SecurityDialogsTest, TwoFactorIsSetUpByTheSixthDigitOfTheRightCodeAndClearedWithoutADialog) {
  configure(std::string(R"({"2fa-secret": ")") + kSecret + R"("})");
  auto opening = settle(change2fa(dialogs, bridge, time.clock(), [this] { ++callbacks; }));
  settleFor(0ms);
  ASSERT_TRUE(opening->done);
  EXPECT_EQ(find<QLabel>(u"twoFactorSecret"_s)->text(), QString::fromLatin1(kSecret));
  EXPECT_FALSE(find<QLabel>(u"twoFactorQrCode"_s)->pixmap().isNull());
  auto* field = find<Dialog2FaField>();
  auto* ok = find<QPushButton>(u"OK"_s);
  ASSERT_TRUE(field && ok);

  // A code of none of the steps around now.
  std::string wrong = "000000";
  while (wrong == codeAt(nowSeconds()) || wrong == codeAt(nowSeconds() - 30) || wrong == codeAt(nowSeconds() + 30)) {
    wrong[5] = char(wrong[5] + 1);
  }
  QTest::keyClicks(field->lineEdit(), QString::fromStdString(wrong.substr(0, 5)));
  EXPECT_FALSE(ok->isEnabled());
  QTest::keyClicks(field->lineEdit(), QString::fromStdString(wrong.substr(5)));
  settleFor(0ms);
  EXPECT_EQ(field->shownError(), u"wrong-2fa-code"_s);
  EXPECT_FALSE(bridge.mainHasValid2FaSync().value_or(true));
  QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
  EXPECT_TRUE(field->shownError().isEmpty()) << "an edit clears the error";
  EXPECT_FALSE(ok->isEnabled());

  field->lineEdit()->clear();
  QTest::keyClicks(field->lineEdit(), QString::fromStdString(codeAt(nowSeconds())));
  settleFor(0ms);
  EXPECT_TRUE(dialogs.tags().isEmpty()) << "the sixth digit of the right code closes the dialog";
  EXPECT_EQ(callbacks, 1);
  EXPECT_TRUE(bridge.mainHasValid2FaSync().value_or(false));
  EXPECT_TRUE(option("2fa").startsWith(u"00"_s));

  auto clearing = settle(change2fa(dialogs, bridge, time.clock(), [this] { ++callbacks; }));
  settleFor(0ms);
  EXPECT_TRUE(dialogs.tags().isEmpty()) << "turning it off shows no dialog";
  EXPECT_EQ(callbacks, 2);
  EXPECT_FALSE(bridge.mainHasValid2FaSync().value_or(true));
}

TEST_F(SecurityDialogsTest, TheBotTokenIsCheckedByTheCoreOnceAndItsRefusalShown) {
  auto opening = settle(changeBot(dialogs, bridge, time.clock(), [this] { ++callbacks; }));
  settleFor(0ms);
  auto* field = find<DialogTextField>(u"botTokenField"_s);
  ASSERT_NE(field, nullptr);
  QTest::keyClicks(field->lineEdit(), u"   "_s);
  press(u"OK"_s);
  EXPECT_TRUE(journalCalls("main_verify_bot").empty()) << "blank: nothing reaches the core";

  mvtest_hold("main_verify_bot");
  field->lineEdit()->setText(u"not-a-token"_s);
  press(u"OK"_s);
  EXPECT_FALSE(find<QPushButton>(u"OK"_s)->isVisible()) << "the indicator takes the button's place";
  press(u"OK"_s);
  EXPECT_EQ(journalCalls("main_verify_bot").size(), 1U);
  mvtest_release("main_verify_bot");
  settleFor(0ms);
  EXPECT_EQ(field->errorText(), u"invalid_bot_token"_s);
  EXPECT_TRUE(find<QPushButton>(u"OK"_s)->isVisible());

  field->lineEdit()->setText(u" 123456789:AAHdqTcvCH1vGWJxfSeofSAs0K5PALDsaw "_s);
  press(u"OK"_s);
  EXPECT_TRUE(dialogs.tags().isEmpty());
  EXPECT_EQ(callbacks, 1);
  EXPECT_TRUE(bridge.mainHasValidBotSync().value_or(false));
  auto clearing = settle(changeBot(dialogs, bridge, time.clock(), [this] { ++callbacks; }));
  settleFor(0ms);
  EXPECT_EQ(callbacks, 2);
  EXPECT_FALSE(bridge.mainHasValidBotSync().value_or(true));
}

TEST_F(SecurityDialogsTest, TheConfirmationClosesFirstAndRunsOnlyOnOk) {
  int confirmed = 0;
  CommonConfirmDialog(dialogs, u"Sure?"_s, [&] {
    EXPECT_TRUE(dialogs.tags().isEmpty()) << "closed before the action runs";
    ++confirmed;
  });
  EXPECT_EQ(find<QLabel>(u"confirmText"_s)->text(), u"Sure?"_s);
  QTest::keyClick(view(), Qt::Key_Escape);
  settleFor(0ms);
  EXPECT_EQ(confirmed, 0);
  EXPECT_TRUE(dialogs.tags().isEmpty());
  CommonConfirmDialog(dialogs, u"Sure?"_s, [&] { ++confirmed; });
  QTest::keyClick(view()->focusWidget() != nullptr ? view()->focusWidget() : view(), Qt::Key_Return);
  settleFor(0ms);
  EXPECT_EQ(confirmed, 1);
}

}  // namespace
}  // namespace marovane::ui::testing
