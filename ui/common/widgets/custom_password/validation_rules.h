#pragma once

#include <QRegularExpression>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace marovane::ui {

using TranslateText = std::function<QString(const QString&)>;

// A rule that a new password or ID must meet: a shown (translated) name and a test.
class ValidationRule {
 public:
  virtual ~ValidationRule() = default;
  virtual QString name(const TranslateText& translate) const = 0;
  virtual bool validate(const QString& text) const = 0;
};

// Length in UTF-16 code units between a minimum and a maximum.
class LengthRangeValidationRule : public ValidationRule {
 public:
  LengthRangeValidationRule(int min, int max) : min_(min), max_(max) {}
  QString name(const TranslateText& translate) const override;
  bool validate(const QString& text) const override;

 private:
  int min_;
  int max_;
};

// A non-empty text in which the expression matches somewhere. Matched case-sensitively without
// Unicode classes (`\w` is the ASCII letters, digits and "_"), and a "$" outside a class holds only
// at the very end of the text, never before a final line break.
class RegexValidationRule : public ValidationRule {
 public:
  RegexValidationRule(QString nameKey, const QString& pattern)
      : nameKey_(std::move(nameKey)), regex_(endAnchoredAtTextEnd(pattern)) {}
  QString name(const TranslateText& translate) const override { return translate(nameKey_); }
  bool validate(const QString& text) const override { return !text.isEmpty() && regex_.match(text).hasMatch(); }

  // The pattern with every "$" that is neither escaped nor inside a class written as "\z".
  static QString endAnchoredAtTextEnd(const QString& pattern);

 private:
  QString nameKey_;
  QRegularExpression regex_;
};

// Some code point is its own lower-case form and has another upper-case form.
class LowercaseValidationRule : public ValidationRule {
 public:
  QString name(const TranslateText& translate) const override { return translate(QStringLiteral("lowercase")); }
  bool validate(const QString& text) const override;
};

// Some code point is its own upper-case form and has another lower-case form.
class UppercaseValidationRule : public ValidationRule {
 public:
  QString name(const TranslateText& translate) const override { return translate(QStringLiteral("uppercase")); }
  bool validate(const QString& text) const override;
};

// One of the ASCII digits.
class DigitValidationRule : public ValidationRule {
 public:
  QString name(const TranslateText& translate) const override { return translate(QStringLiteral("digit")); }
  bool validate(const QString& text) const override;
};

// At least a number of UTF-16 code units.
class MinCharactersValidationRule : public ValidationRule {
 public:
  explicit MinCharactersValidationRule(int min) : min_(min) {}
  QString name(const TranslateText& translate) const override {
    return translate(QStringLiteral("length>=") + QString::number(min_));
  }
  bool validate(const QString& text) const override { return text.size() >= min_; }

 private:
  int min_;
};

using ValidationRules = std::vector<std::unique_ptr<ValidationRule>>;

// The permanent password's rules, in the order they are shown.
ValidationRules permanentPasswordRules();
// A new ID's rules, in the order they are shown: starts with a letter, 6 to 16 characters, only
// ASCII letters, digits, "_" and "-".
ValidationRules changeIdRules();
// The names of the rules the text fails, in rule order.
QStringList failingRuleNames(const ValidationRules& rules, const QString& text, const TranslateText& translate);

}  // namespace marovane::ui
