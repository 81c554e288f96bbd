#pragma once

#include <QString>
#include <QValidator>
#include <QWidget>
#include <memory>

namespace marovane::ui {

struct SettingsEnv;

// A whole number from 0 to 65535 without leading zeros ("0" alone is one); an empty text is
// allowed while typing. An edit after which the text no longer fits is refused, so the text
// typed before it stays.
class PortNumberValidator : public QValidator {
  Q_OBJECT
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& position) const override;
  static bool fits(const QString& text);
};

struct NumberOptionRow {
  QString label;      // the sub-label's translation key
  QString textKey;    // the option the field holds
  QString switchKey;  // the option that turns the field on
  QString hint;       // shown while the field is empty
  bool unlocked = true;
};

// The indented row of a number option under its switch: the label, the field filled from the
// store and an "Apply" button, enabled once the field was edited, that stores the text as it
// stands. Field and button work only while the switch is on, the text option is not fixed and
// the tab is unlocked.
QWidget* numberOptionRow(std::shared_ptr<SettingsEnv> env, const NumberOptionRow& row);

}  // namespace marovane::ui
