#include "common/formatter/id_text_input_formatter.h"

#include <algorithm>

#include "common/formatter/id_formatter.h"

namespace marovane::ui {

TextEditingValue IDTextInputFormatter::formatEditUpdate(const TextEditingValue& oldValue, const TextEditingValue& newValue) {
  if (newValue.text.isEmpty()) {
    TextEditingValue cleared = newValue;
    cleared.text.clear();
    return cleared;
  }
  if (newValue.text == oldValue.text) return newValue;
  TextEditingValue formatted = newValue;
  formatted.text = formatID(newValue.text);
  const int length = int(formatted.text.size());
  const int fromEnd = int(newValue.text.size()) - newValue.selectionExtent;
  // White space removed before the caret can put the computed offset outside the text.
  const int offset = std::clamp(length - fromEnd, 0, length);
  formatted.selectionBase = formatted.selectionExtent = offset;
  return formatted;
}

QValidator::State IDTextInputValidator::validate(QString& input, int& pos) const {
  const TextEditingValue edited =
      IDTextInputFormatter::formatEditUpdate(TextEditingValue{last_, -1, -1}, TextEditingValue{input, pos, pos});
  input = edited.text;
  pos = std::max(edited.selectionExtent, 0);
  last_ = input;
  return Acceptable;
}

}  // namespace marovane::ui
