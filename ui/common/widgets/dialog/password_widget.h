#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include "base/clock_timer.h"
#include "common/widgets/dialog/dialog_text_field.h"
#include "common/widgets/shared_routines.h"

class QAction;

namespace marovane::ui {

struct PasswordWidgetOptions {
  bool autofocus = false;
  std::optional<QString> hintText{};  // default "Enter your password"
  std::optional<QString> errorText{};
  std::optional<QString> title{};  // default "Password"
};

// A password field with a lock in front and an eye at the end that shows or hides the text.
// Title and hint are translated. With autofocus it takes the keys 50 ms after it is made.
class PasswordWidget : public QWidget {
  Q_OBJECT
 public:
  PasswordWidget(const TranslateText& translate, UiClock clock, PasswordWidgetOptions options = {},
                 QWidget* parent = nullptr);

  QLineEdit* lineEdit() const { return field_->lineEdit(); }
  QString text() const { return field_->text(); }
  void setErrorText(const std::optional<QString>& error) { field_->setErrorText(error); }
  QString errorText() const { return field_->errorText(); }
  bool textShown() const { return shown_; }
  // The eye button inside the field.
  QAction* eyeButton() const { return eye_; }

 private:
  void toggleShown();

  DialogTextField* field_;
  QAction* eye_;
  bool shown_ = false;
  ClockTimer focusTimer_;
};

}  // namespace marovane::ui
