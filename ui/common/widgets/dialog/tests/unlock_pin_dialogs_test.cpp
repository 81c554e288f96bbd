// The unlock PIN dialogs over the stand-in core: what a submit stores or refuses, and that the PIN
// never lies in the clear on disk.

#include "common/widgets/dialog/unlock_pin_dialogs.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/widgets/dialog/dialog_text_field.h"
#include "common/widgets/dialog/password_widget.h"
#include "dialog_test_support.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::StringLiterals;

class UnlockPinDialogsTest : public OverlayDialogsTest {
 protected:
  UnlockPinDialogsTest() : OverlayDialogsTest({800, 600}) {}
  void press(const QString& button) {
    ASSERT_NE(view(), nullptr);
    auto* found = view()->findChild<QPushButton*>(button);
    ASSERT_NE(found, nullptr) << button.toStdString();
    found->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QList<DialogTextField*> fields() const { return view()->findChildren<DialogTextField*>(); }
};

TEST(UnlockPinSubmitTest, TheTrimmedTextsMustAgree) {
  const TranslateText same = [](const QString& text) { return text; };
  const struct {
    const char* pin;
    const char* confirmation;
    const char* stored;
    bool mismatch;
  } cases[] = {{" 2468 ", "2468\t", "2468", false}, {"2468", "2469", "2468", true}, {"", "  ", "", false}};
  for (const auto& c : cases) {
    const UnlockPinSubmit submit = checkUnlockPinSubmit(QString::fromUtf8(c.pin), QString::fromUtf8(c.confirmation), same);
    EXPECT_EQ(submit.pin, QString::fromUtf8(c.stored)) << c.pin;
    EXPECT_EQ(submit.confirmationError.isEmpty(), !c.mismatch) << c.pin;
  }
}

TEST_F(UnlockPinDialogsTest, SettingAPinGoesThroughTheCoresRulesAndIsStoredSealed) {
  int stored = 0;
  changeUnlockPinDialog(dialogs, bridge, u"1357"_s, [&stored] { ++stored; });
  ASSERT_EQ(fields().size(), 2);
  for (DialogTextField* field : fields()) {
    EXPECT_EQ(field->lineEdit()->text(), u"1357"_s) << "both start with the current PIN";
    EXPECT_EQ(field->lineEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(field->lineEdit()->maxLength(), int(bridge.mainMaxEncryptLen().value_or(0)));
  }

  fields()[0]->lineEdit()->setText(u"2468"_s);
  press(u"OK"_s);
  EXPECT_EQ(fields()[1]->errorText(), u"The confirmation is not identical."_s);
  EXPECT_TRUE(journalCalls("main_set_unlock_pin").empty()) << "nothing reaches the core";

  fields()[0]->lineEdit()->setText(u"12"_s);
  fields()[1]->lineEdit()->setText(u"12"_s);
  press(u"OK"_s);
  EXPECT_TRUE(fields()[1]->errorText().isEmpty());
  EXPECT_EQ(fields()[0]->errorText(), u"The PIN must be at least 4 characters long."_s);
  EXPECT_EQ(stored, 0);

  fields()[0]->lineEdit()->setText(u" 8642 "_s);
  fields()[1]->lineEdit()->setText(u"8642"_s);
  press(u"OK"_s);
  EXPECT_EQ(stored, 1);
  EXPECT_TRUE(dialogs.tags().isEmpty());
  EXPECT_EQ(bridge.mainGetUnlockPin().value_or(QString()), u"8642"_s);
  EXPECT_FALSE(storedInTheClear("8642"));
}

TEST_F(UnlockPinDialogsTest, TheCheckRunsTheUnlockOnlyForTheRightPin) {
  int unlocked = 0;
  // Lives as long as the dialogs that keep its clock.
  ManualClock time;
  checkUnlockPinDialog(dialogs, time.clock(), u"8642"_s, [&unlocked] { ++unlocked; });
  auto* field = view()->findChild<PasswordWidget*>();
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(field->lineEdit()->text().isEmpty());
  field->lineEdit()->setText(u"8641"_s);
  press(u"OK"_s);
  EXPECT_EQ(field->errorText(), u"Wrong PIN"_s);
  EXPECT_EQ(unlocked, 0);
  field->lineEdit()->setText(u" 8642"_s);
  QTest::keyClick(field->lineEdit(), Qt::Key_Return);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(unlocked, 1);
  EXPECT_TRUE(dialogs.tags().isEmpty());

  checkUnlockPinDialog(dialogs, time.clock(), u"8642"_s, [&unlocked] { ++unlocked; });
  press(u"Cancel"_s);
  EXPECT_EQ(unlocked, 1);
  EXPECT_TRUE(dialogs.tags().isEmpty());
}

}  // namespace
}  // namespace marovane::ui::testing
