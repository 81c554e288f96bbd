#pragma once

#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QValidator>
#include <QWidget>
#include <functional>
#include <optional>

class QAction;

namespace marovane::ui {

// Keeps in a field only the characters a test lets through, typed or pasted: a pasted "12a4"
// becomes "124" instead of being refused whole.
class CharacterFilter : public QValidator {
  Q_OBJECT
 public:
  CharacterFilter(std::function<bool(QChar)> allowed, QObject* parent = nullptr)
      : QValidator(parent), allowed_(std::move(allowed)) {}
  State validate(QString& input, int& position) const override;

 private:
  std::function<bool(QChar)> allowed_;
};

enum class DialogKeyboard { text, number, visiblePassword };

struct DialogTextFieldOptions {
  QString title;  // the field's label, shown as given
  std::optional<QString> errorText{};
  QString hintText{};
  bool obscureText = false;
  QString helperText{};  // under the field, wrapped to at most 8 lines
  QIcon prefixIcon{};
  QAction* suffixAction = nullptr;  // a button inside the field's end; the field takes it over
  DialogKeyboard keyboard = DialogKeyboard::text;
  QValidator* inputFilter = nullptr;  // the field takes it over
  std::optional<int> maxLength{};
};

// A labelled single-line text field of a dialog with an error line under it. It asks for the
// keyboard focus when it is first shown, unless another field of its window already has it.
// The line edit holds the text: callers read and write it through `lineEdit()`.
class DialogTextField : public QWidget {
  Q_OBJECT
 public:
  explicit DialogTextField(DialogTextFieldOptions options, QWidget* parent = nullptr);

  QLineEdit* lineEdit() const { return edit_; }
  QString text() const { return edit_->text(); }
  // None (or "") hides the error line.
  void setErrorText(const std::optional<QString>& error);
  QString errorText() const { return error_->text(); }
  void setObscured(bool obscured);
  // A short grey text inside the field's end, such as a character count; "" removes it.
  void setSuffixText(const QString& text);
  QString suffixText() const;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void placeSuffix();

  QLabel* title_;
  QLineEdit* edit_;
  QLabel* helper_;
  QLabel* error_;
  QLabel* prefix_ = nullptr;
  QLabel* suffix_ = nullptr;
  bool focusAsked_ = false;
};

}  // namespace marovane::ui
