#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "base/clock_timer.h"
#include "common/widgets/dialog/dialog_text_field.h"
#include "common/widgets/shared_routines.h"

namespace marovane::ui {

// A code field that reports each change of its trimmed text (once per distinct text) to a
// handler, with the field's refresh and its own error slot; an error given by the caller takes
// the place of the slot's while it is given. It takes the keys 50 ms after it is made.
class DialogVerificationCodeField : public QWidget {
  Q_OBJECT
 public:
  // The handler sets the error slot and calls refresh to show it.
  using ChangeHandler = std::function<void(const std::function<void()>& refresh, std::optional<QString>& errorSlot)>;

  struct Options {
    QString label;
    QString helperText{};
    std::optional<QString> errorText{};
    ChangeHandler onChanged{};
    DialogKeyboard keyboard = DialogKeyboard::text;
    QValidator* inputFilter = nullptr;  // the field takes it over
  };

  DialogVerificationCodeField(Options options, UiClock clock, QWidget* parent = nullptr);

  QLineEdit* lineEdit() const { return field_->lineEdit(); }
  QString text() const { return field_->text(); }
  // The caller's error; none gives the line back to the error slot.
  void setErrorText(const std::optional<QString>& error);
  QString shownError() const { return field_->errorText(); }

 private:
  void textChanged();
  void refresh();

  DialogTextField* field_;
  ChangeHandler onChanged_;
  std::optional<QString> givenError_;
  std::optional<QString> errorSlot_;
  QString lastReported_;
  ClockTimer focusTimer_;
};

// What the dialogs read of a code field.
class ValidationField {
 public:
  virtual ~ValidationField() = default;
  virtual QString text() const = 0;
  virtual bool isReady() const = 0;
};

// The six-digit code of an authenticator app: only digits reach its text.
class Dialog2FaField : public QWidget, public ValidationField {
  Q_OBJECT
 public:
  struct Options {
    std::function<void()> onChanged{};  // on every reported change
    std::optional<QString> errorText{};
    std::function<void()> readyCallback{};  // once the code is complete
    std::optional<QString> title{};         // default: the translated "2FA code"
  };

  Dialog2FaField(const TranslateText& translate, UiClock clock, Options options, QWidget* parent = nullptr);

  QString text() const override { return field_->text(); }
  bool isReady() const override;
  // Every UTF-16 unit is a digit "0" to "9"; an empty text counts.
  static bool isAllDigits(const QString& text);
  QLineEdit* lineEdit() const { return field_->lineEdit(); }
  void setErrorText(const std::optional<QString>& error) { field_->setErrorText(error); }
  QString shownError() const { return field_->shownError(); }

 private:
  DialogVerificationCodeField* field_;
};

// The six-character code of an e-mail sent by the account server.
class DialogEmailCodeField : public QWidget, public ValidationField {
  Q_OBJECT
 public:
  struct Options {
    std::optional<QString> errorText{};
    std::function<void()> onChanged{};
    std::function<void()> readyCallback{};
  };

  DialogEmailCodeField(const TranslateText& translate, UiClock clock, Options options, QWidget* parent = nullptr);

  QString text() const override { return field_->text(); }
  bool isReady() const override { return text().size() == 6; }
  QLineEdit* lineEdit() const { return field_->lineEdit(); }
  void setErrorText(const std::optional<QString>& error) { field_->setErrorText(error); }
  QString shownError() const { return field_->shownError(); }

 private:
  DialogVerificationCodeField* field_;
};

}  // namespace marovane::ui
