#include "common/widgets/dialog/password_widget.h"

#include <QAction>
#include <QVBoxLayout>

#include "common/widgets/dialog/field_icons.h"
#include "orlena_theme/theme_data.h"

namespace marovane::ui {

namespace {

constexpr std::chrono::milliseconds kFocusDelay{50};

QColor iconColour() { return QColor(0x6B, 0x7B, 0x76); }
QColor eyeColour() { return ThemeData::light().accent; }

}  // namespace

PasswordWidget::PasswordWidget(const TranslateText& translate, UiClock clock, PasswordWidgetOptions options,
                               QWidget* parent)
    : QWidget(parent), eye_(new QAction), focusTimer_(std::move(clock)) {
  eye_->setIcon(field_icons::eye(eyeColour(), true));
  eye_->setToolTip(translate(QStringLiteral("Show password")));
  DialogTextFieldOptions fieldOptions;
  fieldOptions.title = translate(options.title.value_or(QStringLiteral("Password")));
  fieldOptions.hintText = translate(options.hintText.value_or(QStringLiteral("Enter your password")));
  fieldOptions.errorText = options.errorText;
  fieldOptions.obscureText = true;
  fieldOptions.prefixIcon = field_icons::lock(iconColour());
  fieldOptions.suffixAction = eye_;
  field_ = new DialogTextField(std::move(fieldOptions));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(field_);
  connect(eye_, &QAction::triggered, this, [this] { toggleShown(); });
  if (options.autofocus) {
    focusTimer_.start(kFocusDelay, [edit = QPointer<QLineEdit>(field_->lineEdit())] {
      if (edit) edit->setFocus(Qt::OtherFocusReason);
    });
  }
}

void PasswordWidget::toggleShown() {
  shown_ = !shown_;
  field_->setObscured(!shown_);
  eye_->setIcon(field_icons::eye(eyeColour(), !shown_));
}

}  // namespace marovane::ui
