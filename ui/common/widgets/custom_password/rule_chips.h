#pragma once

#include <QColor>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <vector>

#include "common/widgets/custom_password/validation_rules.h"

namespace marovane::ui {

// A rule chip's text and fill: green on pale green while the rule holds, dark pink on pale pink
// while it fails (the pink of the words darkened until they read at better than 3:1 on theirs).
struct RuleChipColours {
  QColor text;
  QColor fill;
};
RuleChipColours ruleChipColours(bool passes);

// One chip per rule, in rule order, in a row that wraps: green while the rule holds for the
// current text, pink while it fails. Labelled with the rules' translated names.
class RuleChips : public QWidget {
  Q_OBJECT
 public:
  RuleChips(ValidationRules rules, const TranslateText& translate, QWidget* parent = nullptr);

  // Colours every chip for `text`.
  void setText(const QString& text);
  const ValidationRules& rules() const { return rules_; }
  // Whether the chip at `index` shows its rule as met.
  bool passes(std::size_t index) const { return passes_.at(index); }
  QString chipText(std::size_t index) const { return chips_.at(index)->text(); }

 private:
  ValidationRules rules_;
  std::vector<QLabel*> chips_;
  std::vector<bool> passes_;
};

}  // namespace marovane::ui
