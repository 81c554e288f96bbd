// The password and ID rules and the strength bar's look.

#include <gtest/gtest.h>

#include "common/widgets/custom_password/password_strength.h"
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

}  // namespace
}  // namespace marovane::ui
