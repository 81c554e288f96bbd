#pragma once

#include <QString>
#include <QValidator>

namespace marovane::ui {

// What a text field holds while it is edited: the text, the selection (base and extent, -1 when
// there is none) and the range an input method is still composing (-1 when none).
struct TextEditingValue {
  QString text;
  int selectionBase = -1;
  int selectionExtent = -1;
  int composingStart = -1;
  int composingEnd = -1;

  bool operator==(const TextEditingValue&) const = default;
};

// Keeps a typed peer ID in its display form while the user types: each edit is regrouped and the
// caret keeps its distance from the end of the text.
class IDTextInputFormatter {
 public:
  static TextEditingValue formatEditUpdate(const TextEditingValue& oldValue, const TextEditingValue& newValue);
};

// The formatter as a line edit's validator: the line edit takes the text and caret it answers.
class IDTextInputValidator : public QValidator {
  Q_OBJECT
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override;

 private:
  mutable QString last_;
};

}  // namespace marovane::ui
