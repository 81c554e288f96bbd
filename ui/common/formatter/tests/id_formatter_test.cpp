// The display form of a peer ID and the form in which it is used.

#include <gtest/gtest.h>

#include "common/formatter/id_formatter.h"
#include "common/formatter/text_editing_controller.h"

namespace marovane::ui {
namespace {

TEST(FormatIdTest, DigitsAreGroupedInThreesFromTheRight) {
  const std::pair<const char*, const char*> cases[] = {
      {"123456789", "123 456 789"},
      {"1234567890", "1 234 567 890"},
      {"1234", "1 234"},
      {"12", "12"},
      {"123", "123"},
      {" 1 2 3 4 5 ", "12 345"},
      // A relay suffix stays apart at the end.
      {"12 34/r", "1 234/r"},
      {"123456\\r", "123 456\\r"},
      {"12/r", "12/r"},
      // A number the integer parser takes, sign and "0x" included, is grouped as written.
      {"-12345", "-12 345"},
      {"0x1F2E3", "0 x1F 2E3"},
      // Anything else comes back unchanged, blanks and suffix included.
      {"abc def", "abc def"},
      {"12a45/r", "12a45/r"},
      {"99999999999999999999", "99999999999999999999"},
      {"", ""},
      {"/r", "/r"},
  };
  for (const auto& [input, shown] : cases) {
    EXPECT_EQ(formatID(QString::fromUtf8(input)), QString::fromUtf8(shown)) << input;
  }
}

TEST(FormatIdTest, TrimRemovesEveryWhiteSpace) {
  EXPECT_EQ(trimID(QStringLiteral(" 1 234\t567\n")), QStringLiteral("1234567"));
  EXPECT_EQ(trimID(QStringLiteral("My PC")), QStringLiteral("MyPC"));
  EXPECT_EQ(trimID(QStringLiteral("1\v2\f3\r4")), QStringLiteral("1234"));
}

// An ID pasted from a document or a chat has no-break or typographic spaces between its groups.
TEST(FormatIdTest, UnicodeSpacesAreWhiteSpaceToo) {
  const std::pair<char16_t, const char*> spaces[] = {
      {u'\u00A0', "no-break space"},   {u'\u202F', "narrow no-break space"}, {u'\u2009', "thin space"},
      {u'\u3000', "ideographic space"}, {u'\u2028', "line separator"},         {u'\uFEFF', "zero-width no-break space"},
  };
  for (const auto& [space, name] : spaces) {
    const QString pasted = QStringLiteral("123") + QChar(space) + QStringLiteral("456") + QChar(space) + QStringLiteral("789");
    EXPECT_EQ(trimID(pasted), QStringLiteral("123456789")) << name;
    EXPECT_EQ(formatID(pasted), QStringLiteral("123 456 789")) << name;
  }
  // A zero-width space is no white space: the text is no number and stays as it is.
  const QString joined = QStringLiteral("123") + QChar(u'\u200B') + QStringLiteral("456");
  EXPECT_EQ(trimID(joined), joined);
  EXPECT_EQ(formatID(joined), joined);
}

TEST(FormatIdTest, IdControllerShowsTheDisplayFormAndAnswersTheTrimmedId) {
  IDTextEditingController controller;
  int changes = 0;
  QObject::connect(&controller, &TextEditingController::changed, [&] { ++changes; });
  controller.setId(QStringLiteral("1234567"));
  EXPECT_EQ(controller.text(), QStringLiteral("1 234 567"));
  EXPECT_EQ(controller.id(), QStringLiteral("1234567"));
  EXPECT_EQ(controller.selectionExtent(), 9);
  controller.setId(QStringLiteral("1 234 567"));  // the same text: no change
  EXPECT_EQ(changes, 1);
  controller.setSelection(-4, 99);
  EXPECT_EQ(controller.selectionBase(), 0);
  EXPECT_EQ(controller.selectionExtent(), 9);
}

}  // namespace
}  // namespace marovane::ui
