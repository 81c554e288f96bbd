// The remote-ID field regroups a typed ID on every edit and keeps the caret where the user had it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "common/formatter/id_text_input_formatter.h"

namespace marovane::ui {
namespace {

TextEditingValue value(const char* text, int caret) { return {QString::fromUtf8(text), caret, caret}; }

TEST(IdTextInputFormatterTest, EditsAreRegroupedWithTheCaretKeptFromTheEnd) {
  struct Case {
    const char* what;
    TextEditingValue before;
    TextEditingValue typed;
    const char* shown;
    int caret;
  };
  const Case cases[] = {
      {"nine digits pasted with blanks", value("", 0), value(" 1 2 3 4 5 6 7 8 9 ", 19), "123 456 789", 11},
      {"a digit deleted in the middle", value("123 456 789", 6), value("123 46 789", 5), "12 346 789", 5},
      {"a letter after a grouped ID", value("123 456 789", 11), value("123 456 789a", 12), "123 456 789a", 12},
      {"four digits", value("123", 3), value("1234", 4), "1 234", 5},
      {"three digits", value("12", 2), value("123", 3), "123", 3},
      {"cleared", value("1 234", 5), value("", 0), "", 0},
      // More blanks removed before the caret than characters stand before it: clamped to 0.
      {"caret before removed blanks", value("", 0), value("     1", 1), "1", 0},
  };
  for (const Case& c : cases) {
    const TextEditingValue out = IDTextInputFormatter::formatEditUpdate(c.before, c.typed);
    EXPECT_EQ(out.text, QString::fromUtf8(c.shown)) << c.what;
    EXPECT_EQ(out.selectionBase, c.caret) << c.what;
    EXPECT_EQ(out.selectionExtent, c.caret) << c.what;
  }
}

TEST(IdTextInputFormatterTest, AnUnchangedTextKeepsItsSelectionAndComposing) {
  const TextEditingValue typed{QStringLiteral("123 456"), 0, 3, 1, 2};
  EXPECT_EQ(IDTextInputFormatter::formatEditUpdate(typed, typed), typed);
  const TextEditingValue composing{QStringLiteral("1234"), 4, 4, 3, 4};
  const TextEditingValue out = IDTextInputFormatter::formatEditUpdate(value("123", 3), composing);
  EXPECT_EQ(out.composingStart, 3);
  EXPECT_EQ(out.composingEnd, 4);
}

TEST(IdTextInputFormatterTest, ALineEditWithTheValidatorGroupsWhatIsTyped) {
  int argc = 1;
  char name[] = "formatter_tests";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  QLineEdit edit;
  edit.setValidator(new IDTextInputValidator(&edit));
  QTest::keyClicks(&edit, QStringLiteral("123456789"));
  EXPECT_EQ(edit.text(), QStringLiteral("123 456 789"));
  EXPECT_EQ(edit.cursorPosition(), 11);
  edit.setCursorPosition(6);  // after the 5
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_EQ(edit.text(), QStringLiteral("12 346 789"));
  EXPECT_EQ(edit.cursorPosition(), 5);
}

}  // namespace
}  // namespace marovane::ui
