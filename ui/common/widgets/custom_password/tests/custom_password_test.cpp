// The password and ID rules and the strength bar's look.

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "common/widgets/custom_password/password_strength.h"
#include "common/widgets/custom_password/rule_chips.h"
#include "common/widgets/custom_password/validation_rules.h"

namespace marovane::ui {
namespace {

using namespace Qt::StringLiterals;

QString same(const QString& text) { return text; }

TEST(CustomPasswordTest, PermanentPasswordRules) {
  struct Case {
    const char* text;
    QStringList failing;
  };
  const Case cases[] = {
      {"abc", {u"digit"_s, u"uppercase"_s, u"length>=8"_s}},
      {"ABC1", {u"lowercase"_s, u"length>=8"_s}},
      {"12345678", {u"uppercase"_s, u"lowercase"_s}},
      {"abc123", {u"uppercase"_s, u"length>=8"_s}},
      {"Abcdefg1", {}},
      {"Abcdefg", {u"digit"_s, u"length>=8"_s}},
      {"ÄÖÜäöü12", {}},  // letters beyond ASCII have cases too
      {"", {u"digit"_s, u"uppercase"_s, u"lowercase"_s, u"length>=8"_s}},
  };
  const ValidationRules rules = permanentPasswordRules();
  for (const Case& c : cases) {
    EXPECT_EQ(failingRuleNames(rules, QString::fromUtf8(c.text), same), c.failing) << c.text;
  }
}

TEST(CustomPasswordTest, IdRulesAndTheLengthRangeName) {
  RegexValidationRule startsWithLetter(u"starts with a letter"_s, u"^[a-zA-Z]"_s);
  LengthRangeValidationRule length(6, 16);
  RegexValidationRule allowed(u"allowed characters"_s, u"^[\\w-]*$"_s);
  EXPECT_TRUE(startsWithLetter.validate(u"a12345"_s) && length.validate(u"a12345"_s) && allowed.validate(u"a12345"_s));
  EXPECT_FALSE(startsWithLetter.validate(u"1abcde"_s));
  EXPECT_FALSE(length.validate(u"abc"_s));
  EXPECT_FALSE(allowed.validate(u"ab.cdef"_s));
  EXPECT_FALSE(allowed.validate(u""_s));
  EXPECT_EQ(length.name([](const QString&) { return u"von %min% bis %max%"_s; }), u"von 6 bis 16"_s);
}

TEST(CustomPasswordTest, StrengthBars) {
  const QColor grey(0xE0, 0xE0, 0xE0);
  const StrengthLook empty = strengthLook(true, 0, 0.33, 0.67);
  EXPECT_EQ(empty.bars[0], grey);
  EXPECT_TRUE(empty.label.isEmpty());
  const StrengthLook medium = strengthLook(false, 0.33, 0.33, 0.67);
  EXPECT_EQ(medium.label, u"Medium"_s);
  EXPECT_EQ(medium.bars[0], medium.bars[1]);
  EXPECT_EQ(medium.bars[2], grey);
  const StrengthLook strong = strengthLook(false, 0.67, 0.33, 0.67);
  EXPECT_EQ(strong.label, u"Strong"_s);
  EXPECT_EQ(strong.bars[2], strong.bars[0]);
  EXPECT_EQ(strengthLook(false, 0.1, 0.33, 0.67).label, u"Weak"_s);
  EXPECT_LT(passwordStrength(u"abc"_s), passwordStrength(u"k7#Pq!x9-Lm2@Zr"_s));
  EXPECT_EQ(passwordStrength(QString()), 0.0);
}

TEST(CustomPasswordTest, CaseRulesReadEachCodePointWithItsFullCaseMappings) {
  struct Case {
    const char* text;
    bool lower;
    bool upper;
  };
  const Case cases[] = {
      {"abc", true, false},
      {"ABC1", false, true},
      {"123", false, false},
      {"#!?", false, false},
      {"\u00DF", true, false},           // sharp s: its upper-case form is "SS"
      {"\uFB00", true, false},           // the ligature ff: upper "FF"
      {"\u0149", true, false},           // n preceded by apostrophe: upper is two code points
      {"\u0130", false, true},           // capital I with dot: lower is i and a combining dot
      {"\u01C5", false, false},          // title-case Dz: both forms differ from it
      {"\u00AA", false, false},          // the feminine ordinal has no case mapping
      {"\u03C2\u03A3", true, true},      // final sigma and capital sigma
      {"\U00010428", true, false},       // a lower-case letter beyond the first plane
      {"\U00010400", false, true},       // and its capital
      {"\u0663\u0664", false, false},    // Arabic-Indic digits have no case
  };
  const LowercaseValidationRule lower;
  const UppercaseValidationRule upper;
  for (const Case& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(lower.validate(text), c.lower) << c.text;
    EXPECT_EQ(upper.validate(text), c.upper) << c.text;
  }
  const DigitValidationRule digit;
  EXPECT_FALSE(digit.validate(u"\u0663"_s)) << "only ASCII digits count";
  EXPECT_TRUE(digit.validate(u"x9"_s));
}

TEST(CustomPasswordTest, TheChangeIdRulesNameWhatFailsInTheirOrder) {
  const QString starts = u"starts with a letter"_s;
  const QString length = u"length 6 to 16"_s;
  const QString allowed = u"allowed characters"_s;
  struct Case {
    QString text;
    QStringList failing;
  };
  const Case cases[] = {
      {u""_s, {starts, length, allowed}},
      {u"abc"_s, {length}},
      {u"1abcdef"_s, {starts}},
      {u"abc.def"_s, {allowed}},
      {u"abcd\u00E9f"_s, {allowed}},
      {u"a_b-c1"_s, {}},
      {u"a12345"_s, {}},
      {u"abcdefghijklmnop"_s, {}},
      {u"abcdefghijklmnopq"_s, {length}},
      {u"abcdef\n"_s, {allowed}},  // "$" holds at the very end only, not before a line break
      {u"abc\u0661\u0662\u0663"_s, {allowed}},  // "\\w" is ASCII
      {u"\u0430\u0431\u0432\u0433\u0434\u0435"_s, {starts, allowed}},
      {u" abcdef"_s, {starts, allowed}},
  };
  const ValidationRules rules = changeIdRules();
  for (const Case& c : cases) EXPECT_EQ(failingRuleNames(rules, c.text, same), c.failing) << c.text.toStdString();
}

TEST(CustomPasswordTest, LengthsCountUtf16CodeUnits) {
  const QString face = QString::fromUcs4(U"\U0001F600", 1);  // two code units
  const LengthRangeValidationRule range(6, 16);
  EXPECT_TRUE(range.validate(u"a"_s + face + face + face));           // 7 units
  EXPECT_FALSE(range.validate(u"a"_s + face.repeated(8)));            // 17 units
  EXPECT_FALSE(range.validate(face + face));                          // 4 units
  const MinCharactersValidationRule eight(8);
  EXPECT_TRUE(eight.validate(u"12345678"_s));
  EXPECT_FALSE(eight.validate(u"1234567"_s));
  EXPECT_TRUE(eight.validate(face.repeated(4)));
  EXPECT_EQ(eight.name(same), u"length>=8"_s);
}

TEST(CustomPasswordTest, OnlyAnUnescapedDollarOutsideAClassBecomesTheTextsEnd) {
  const std::pair<QString, QString> cases[] = {
      {u"^[\\w-]*$"_s, u"^[\\w-]*\\z"_s},
      {u"a$|b$"_s, u"a\\z|b\\z"_s},
      {u"[$]"_s, u"[$]"_s},
      {u"[]$]"_s, u"[]$]"_s},
      {u"[^]$]x$"_s, u"[^]$]x\\z"_s},
      {u"\\$"_s, u"\\$"_s},
      {u"^[a-zA-Z]"_s, u"^[a-zA-Z]"_s},
  };
  for (const auto& [pattern, written] : cases) {
    EXPECT_EQ(RegexValidationRule::endAnchoredAtTextEnd(pattern), written) << pattern.toStdString();
  }
}

TEST(CustomPasswordTest, StrengthThresholdsBelowAtAndAbove) {
  const QColor grey(0xE0, 0xE0, 0xE0);
  struct Case {
    double strength;
    const char* label;
    int coloured;  // bars in the strength's colour, from the first
  };
  const Case cases[] = {{0.0, "Weak", 1}, {0.329, "Weak", 1}, {0.33, "Medium", 2},
                        {0.669, "Medium", 2}, {0.67, "Strong", 3}, {1.0, "Strong", 3}};
  for (const Case& c : cases) {
    const StrengthLook look = strengthLook(false, c.strength, 0.33, 0.67);
    EXPECT_EQ(look.label, QString::fromLatin1(c.label)) << c.strength;
    for (int bar = 0; bar < 3; ++bar) EXPECT_EQ(look.bars[bar] != grey, bar < c.coloured) << c.strength << " bar " << bar;
  }
  const StrengthLook empty = strengthLook(true, 0.9, 0.33, 0.67);
  for (const QColor& bar : empty.bars) EXPECT_EQ(bar, grey);
  EXPECT_TRUE(empty.label.isEmpty());
  // The estimator's grades lie in 0..1 and grow with the password's strength.
  const double weak = passwordStrength(u"password"_s);
  const double strong = passwordStrength(u"k7#Pq!x9-Lm2@Zr&Vw4"_s);
  EXPECT_GE(weak, 0.0);
  EXPECT_LE(strong, 1.0);
  EXPECT_LT(weak, 0.33);
  EXPECT_GE(strong, 0.67);
}

TEST(CustomPasswordTest, RuleChipsFollowTheText) {
  RuleChips chips(changeIdRules(), same);
  EXPECT_EQ(chips.chipText(1), u"length 6 to 16"_s);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(chips.passes(i));
  chips.setText(u"abcdef"_s);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(chips.passes(i));
  chips.setText(u"abcde"_s);
  EXPECT_TRUE(chips.passes(0));
  EXPECT_FALSE(chips.passes(1));
  EXPECT_TRUE(chips.passes(2));
}

}  // namespace
}  // namespace marovane::ui
