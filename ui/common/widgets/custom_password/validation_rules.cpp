#include "common/widgets/custom_password/validation_rules.h"

#include <QStringList>

namespace marovane::ui {

namespace {

// Whole code points (a surrogate pair is one) with their full case mappings: "ß" upper-cases to
// "SS", so it counts as lower case.
template <typename Test>
bool anyCodePoint(const QString& text, Test test) {
  for (const char32_t c : text.toUcs4()) {
    const QString one = QString::fromUcs4(&c, 1);
    if (test(one)) return true;
  }
  return false;
}

}  // namespace

QString RegexValidationRule::endAnchoredAtTextEnd(const QString& pattern) {
  QString result;
  result.reserve(pattern.size() + 4);
  bool inClass = false;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern.at(i);
    if (c == u'\\' && i + 1 < pattern.size()) {
      result += c;
      result += pattern.at(++i);
      continue;
    }
    if (inClass) {
      if (c == u']') inClass = false;
    } else if (c == u'[') {
      inClass = true;
      // A "]" first in a class is one of its characters.
      result += c;
      if (i + 1 < pattern.size() && pattern.at(i + 1) == u'^') result += pattern.at(++i);
      if (i + 1 < pattern.size() && pattern.at(i + 1) == u']') result += pattern.at(++i);
      continue;
    } else if (c == u'$') {
      result += QStringLiteral("\\z");
      continue;
    }
    result += c;
  }
  return result;
}

QString LengthRangeValidationRule::name(const TranslateText& translate) const {
  return translate(QStringLiteral("length %min% to %max%"))
      .replace(QStringLiteral("%min%"), QString::number(min_))
      .replace(QStringLiteral("%max%"), QString::number(max_));
}

bool LengthRangeValidationRule::validate(const QString& text) const { return text.size() >= min_ && text.size() <= max_; }

bool LowercaseValidationRule::validate(const QString& text) const {
  return anyCodePoint(text, [](const QString& c) { return c.toLower() == c && c.toUpper() != c; });
}

bool UppercaseValidationRule::validate(const QString& text) const {
  return anyCodePoint(text, [](const QString& c) { return c.toUpper() == c && c.toLower() != c; });
}

bool DigitValidationRule::validate(const QString& text) const {
  for (const QChar c : text) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return true;
  }
  return false;
}

ValidationRules permanentPasswordRules() {
  ValidationRules rules;
  rules.push_back(std::make_unique<DigitValidationRule>());
  rules.push_back(std::make_unique<UppercaseValidationRule>());
  rules.push_back(std::make_unique<LowercaseValidationRule>());
  rules.push_back(std::make_unique<MinCharactersValidationRule>(8));
  return rules;
}

ValidationRules changeIdRules() {
  ValidationRules rules;
  rules.push_back(std::make_unique<RegexValidationRule>(QStringLiteral("starts with a letter"), QStringLiteral("^[a-zA-Z]")));
  rules.push_back(std::make_unique<LengthRangeValidationRule>(6, 16));
  rules.push_back(std::make_unique<RegexValidationRule>(QStringLiteral("allowed characters"), QStringLiteral("^[\\w-]*$")));
  return rules;
}

QStringList failingRuleNames(const ValidationRules& rules, const QString& text, const TranslateText& translate) {
  QStringList names;
  for (const auto& rule : rules) {
    if (!rule->validate(text)) names << rule->name(translate);
  }
  return names;
}

}  // namespace marovane::ui
