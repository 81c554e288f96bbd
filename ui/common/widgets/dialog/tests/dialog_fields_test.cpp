// The dialog input fields: what reaches a code field, when it reports a complete code or its
// error, and the password field's title, hint and eye.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "common/widgets/dialog/dialog_parts.h"
#include "common/widgets/dialog/dialog_text_field.h"
#include "common/widgets/dialog/field_icons.h"
#include "common/widgets/dialog/password_widget.h"
#include "common/widgets/dialog/verification_code_fields.h"
#include "shell_test_support.h"

namespace marovane::ui {
namespace {

using namespace Qt::StringLiterals;

QString marked(const QString& text) { return u"<"_s + text + u">"_s; }

class DialogFieldsTest : public ::testing::Test {
 protected:
  TranslateText translate = marked;
  testing::ManualClock time;
  int changes = 0;
  int readies = 0;
};

TEST_F(DialogFieldsTest, TwoFactorCodeIsReadyAtSixDigitsAndTooLongAtSeven) {
  Dialog2FaField field(translate, time.clock(), {.onChanged = [this] { ++changes; }, .readyCallback = [this] { ++readies; }});
  EXPECT_TRUE(Dialog2FaField::isAllDigits(QString()));
  EXPECT_FALSE(field.isReady());
  QTest::keyClicks(field.lineEdit(), u"12345"_s);
  EXPECT_FALSE(field.isReady());
  EXPECT_EQ(readies, 0);
  EXPECT_TRUE(field.shownError().isEmpty());
  QTest::keyClicks(field.lineEdit(), u"6"_s);
  EXPECT_TRUE(field.isReady());
  EXPECT_EQ(readies, 1);
  QTest::keyClicks(field.lineEdit(), u"7"_s);
  EXPECT_EQ(field.shownError(), marked(u"2FA code must be 6 digits."_s));
  EXPECT_EQ(changes, 7);
  QTest::keyClick(field.lineEdit(), Qt::Key_Backspace);
  EXPECT_EQ(readies, 2);
  QTest::keyClick(field.lineEdit(), Qt::Key_Backspace);
  EXPECT_TRUE(field.shownError().isEmpty()) << "a shorter code clears the error";
}

TEST_F(DialogFieldsTest, CodeFieldsByWhatIsTyped) {
  enum class Kind { twoFactor, email };
  struct Case {
    Kind kind;
    const char* typed;
    const char* text;
    int changes;
    int readies;
    const char* error;  // null: none shown
  };
  const Case cases[] = {
      {Kind::twoFactor, "", "", 0, 0, nullptr},
      {Kind::twoFactor, "12345", "12345", 5, 0, nullptr},
      {Kind::twoFactor, "123456", "123456", 6, 1, nullptr},
      {Kind::twoFactor, "1234567", "1234567", 7, 1, "2FA code must be 6 digits."},
      {Kind::twoFactor, "1a2b3", "123", 3, 0, nullptr},
      {Kind::twoFactor, "123456 ", "123456", 6, 1, nullptr},
      {Kind::email, "ab1", "ab1", 3, 0, nullptr},
      {Kind::email, "ab12C!", "ab12C!", 6, 1, nullptr},
      {Kind::email, "ab12C!x", "ab12C!x", 7, 1, "Email verification code must be 6 characters."},
      {Kind::email, "ab12C ", "ab12C ", 5, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.kind == Kind::twoFactor ? "2FA " : "email ") << '"' << c.typed << '"');
    changes = 0;
    readies = 0;
    auto onChanged = [this] { ++changes; };
    auto onReady = [this] { ++readies; };
    std::unique_ptr<QWidget> field;
    QLineEdit* edit = nullptr;
    std::function<QString()> shownError;
    if (c.kind == Kind::twoFactor) {
      auto* made = new Dialog2FaField(translate, time.clock(), {.onChanged = onChanged, .readyCallback = onReady});
      edit = made->lineEdit();
      shownError = [made] { return made->shownError(); };
      field.reset(made);
    } else {
      auto* made = new DialogEmailCodeField(translate, time.clock(), {.onChanged = onChanged, .readyCallback = onReady});
      edit = made->lineEdit();
      shownError = [made] { return made->shownError(); };
      field.reset(made);
    }
    QTest::keyClicks(edit, QString::fromLatin1(c.typed));
    EXPECT_EQ(edit->text(), QString::fromLatin1(c.text));
    EXPECT_EQ(changes, c.changes);
    EXPECT_EQ(readies, c.readies);
    EXPECT_EQ(shownError(), c.error ? marked(QString::fromLatin1(c.error)) : QString());
  }
}

TEST_F(DialogFieldsTest, LettersNeverReachTheTwoFactorCode) {
  Dialog2FaField field(translate, time.clock(), {});
  field.lineEdit()->insert(u"12a4"_s);
  QTest::keyClicks(field.lineEdit(), u"x5"_s);
  EXPECT_EQ(field.text(), u"1245"_s);
  EXPECT_TRUE(field.shownError().isEmpty());
}

TEST_F(DialogFieldsTest, EmailCodeIsReadyAtSixCharactersOfAnyKind) {
  DialogEmailCodeField field(translate, time.clock(), {.onChanged = [this] { ++changes; }, .readyCallback = [this] { ++readies; }});
  QTest::keyClicks(field.lineEdit(), u"ab12C"_s);
  EXPECT_EQ(readies, 0);
  QTest::keyClicks(field.lineEdit(), u"D"_s);
  EXPECT_EQ(readies, 1);
  EXPECT_TRUE(field.isReady());
  // A trailing space leaves the trimmed code as it was: nothing is reported.
  QTest::keyClicks(field.lineEdit(), u" "_s);
  EXPECT_EQ(changes, 6);
  QTest::keyClicks(field.lineEdit(), u"x"_s);
  EXPECT_EQ(field.shownError(), marked(u"Email verification code must be 6 characters."_s));
  field.lineEdit()->setText(u"ab12"_s);
  EXPECT_TRUE(field.shownError().isEmpty());
}

TEST_F(DialogFieldsTest, TheCallersErrorTakesTheLineWhileItIsGiven) {
  Dialog2FaField field(translate, time.clock(), {.errorText = u"Wrong code"_s});
  EXPECT_EQ(field.shownError(), u"Wrong code"_s);
  QTest::keyClicks(field.lineEdit(), u"1234567"_s);
  EXPECT_EQ(field.shownError(), u"Wrong code"_s);
  field.setErrorText(std::nullopt);
  EXPECT_EQ(field.shownError(), marked(u"2FA code must be 6 digits."_s));
}

// A length counter over the field's end shows whole, clear of the field's border.
TEST_F(DialogFieldsTest, ACounterAtTheFieldsEndShowsWholeInsideItsBorder) {
  QWidget dialog;
  auto* column = new QVBoxLayout(&dialog);
  auto* field = new DialogTextField({.title = u"Your new ID"_s});
  column->addWidget(field);
  field->setSuffixText(u"16/16"_s);
  dialog.resize(420, 120);
  dialog.show();
  QCoreApplication::sendPostedEvents();
  auto* counter = field->findChild<QLabel*>(u"dialogTextFieldSuffix"_s);
  ASSERT_NE(counter, nullptr);
  EXPECT_GE(counter->width(), counter->fontMetrics().horizontalAdvance(u"16/16"_s)) << "the counter is cut short";
  EXPECT_LE(counter->geometry().right(), field->lineEdit()->width() - 1 - 6) << "the counter touches the border";
}

TEST_F(DialogFieldsTest, PasswordFieldTitlesAndItsEye) {
  PasswordWidget plain(translate, time.clock());
  auto* title = plain.findChild<QLabel*>(u"dialogTextFieldTitle"_s);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), marked(u"Password"_s));
  EXPECT_EQ(plain.lineEdit()->placeholderText(), marked(u"Enter your password"_s));
  EXPECT_EQ(plain.lineEdit()->echoMode(), QLineEdit::Password);

  const QImage hidden = plain.eyeButton()->icon().pixmap(18).toImage();
  plain.eyeButton()->trigger();
  EXPECT_EQ(plain.lineEdit()->echoMode(), QLineEdit::Normal);
  EXPECT_NE(plain.eyeButton()->icon().pixmap(18).toImage(), hidden) << "the eye shows the other state";
  plain.eyeButton()->trigger();
  EXPECT_EQ(plain.lineEdit()->echoMode(), QLineEdit::Password);

  PasswordWidget titled(translate, time.clock(), {.hintText = u"Old password"_s, .title = u"Current"_s});
  EXPECT_EQ(titled.findChild<QLabel*>(u"dialogTextFieldTitle"_s)->text(), marked(u"Current"_s));
  EXPECT_EQ(titled.lineEdit()->placeholderText(), marked(u"Old password"_s));
}

TEST(DialogTitleTest, ATitlesMarkIsDrawnAtTheSizeItAsksFor) {
  for (const int size : {14, 22, 28}) {
    SCOPED_TRACE(size);
    std::unique_ptr<QWidget> title(
        dialog_parts::title(u"Restart remote device"_s, {.icon = field_icons::warning(Qt::red), .iconSize = size}));
    const QLabel* mark = nullptr;
    for (const QLabel* label : title->findChildren<QLabel*>()) {
      if (!label->pixmap().isNull()) mark = label;
    }
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->pixmap().deviceIndependentSize().toSize(), QSize(size, size));
    // The triangle fills most of its box, not a corner of it.
    EXPECT_GE(testing::drawnRows(mark->pixmap().toImage()), size * 2 / 3);
  }
}

TEST(DialogCheckRowTest, ItsWordsWrapWhereTheRoomIsNarrowAndAPressOnAnyLineTicksIt) {
  QWidget host;
  auto* column = new QVBoxLayout(&host);
  QCheckBox* box = dialog_parts::checkRow(u"Confirm before closing multiple tabs"_s, true);
  column->addWidget(box);
  column->addStretch(1);
  const int oneLine = box->sizeHint().height();
  const int full = box->sizeHint().width();
  for (const int width : {full + 40, full / 2}) {
    SCOPED_TRACE(width);
    host.resize(width, 200);
    host.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_LE(box->geometry().right(), host.contentsRect().right());
    EXPECT_GE(box->width(), box->minimumSizeHint().width());
    if (width > full) {
      EXPECT_EQ(box->height(), oneLine);
    } else {
      EXPECT_GT(box->height(), oneLine) << "the words are cut off instead of wrapped";
    }
    const bool before = box->isChecked();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 4, box->height() - 4));
    EXPECT_NE(box->isChecked(), before);
  }
}

}  // namespace
}  // namespace marovane::ui
