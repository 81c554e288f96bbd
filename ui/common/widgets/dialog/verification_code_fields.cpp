#include "common/widgets/dialog/verification_code_fields.h"

#include <QVBoxLayout>

namespace marovane::ui {

namespace {

constexpr std::chrono::milliseconds kFocusDelay{50};
constexpr int kCodeLength = 6;

QVBoxLayout* plainColumn(QWidget* owner) {
  auto* column = new QVBoxLayout(owner);
  column->setContentsMargins(0, 0, 0, 0);
  return column;
}

}  // namespace

DialogVerificationCodeField::DialogVerificationCodeField(Options options, UiClock clock, QWidget* parent)
    : QWidget(parent),
      onChanged_(std::move(options.onChanged)),
      givenError_(std::move(options.errorText)),
      focusTimer_(std::move(clock)) {
  DialogTextFieldOptions fieldOptions;
  fieldOptions.title = options.label;
  fieldOptions.helperText = options.helperText;
  fieldOptions.keyboard = options.keyboard;
  fieldOptions.inputFilter = options.inputFilter;
  fieldOptions.errorText = givenError_;
  field_ = new DialogTextField(std::move(fieldOptions));
  plainColumn(this)->addWidget(field_);
  connect(field_->lineEdit(), &QLineEdit::textChanged, this, [this] { textChanged(); });
  focusTimer_.start(kFocusDelay, [edit = QPointer<QLineEdit>(field_->lineEdit())] {
    if (edit) edit->setFocus(Qt::OtherFocusReason);
  });
}

void DialogVerificationCodeField::setErrorText(const std::optional<QString>& error) {
  givenError_ = error;
  refresh();
}

void DialogVerificationCodeField::refresh() { field_->setErrorText(givenError_ ? givenError_ : errorSlot_); }

void DialogVerificationCodeField::textChanged() {
  const QString trimmed = field_->text().trimmed();
  if (trimmed == lastReported_) return;
  if (onChanged_) onChanged_([this] { refresh(); }, errorSlot_);
  lastReported_ = trimmed;
}

Dialog2FaField::Dialog2FaField(const TranslateText& translate, UiClock clock, Options options, QWidget* parent)
    : QWidget(parent) {
  const QString message = translate(QStringLiteral("2FA code must be 6 digits."));
  DialogVerificationCodeField::Options fieldOptions;
  fieldOptions.label = options.title.value_or(translate(QStringLiteral("2FA code")));
  fieldOptions.errorText = options.errorText;
  fieldOptions.keyboard = DialogKeyboard::number;
  fieldOptions.inputFilter = new CharacterFilter([](QChar c) { return c >= u'0' && c <= u'9'; });
  fieldOptions.onChanged = [this, message, changed = std::move(options.onChanged),
                            ready = std::move(options.readyCallback)](const std::function<void()>& refresh,
                                                                      std::optional<QString>& errorSlot) {
    if (changed) changed();
    const QString code = text();
    if (code.size() > kCodeLength) {
      errorSlot = message;
      refresh();
    } else if (isAllDigits(code)) {
      if (isReady()) {
        if (ready) ready();
      } else if (errorSlot) {
        errorSlot.reset();
        refresh();
      }
    } else {
      errorSlot = message;
      refresh();
    }
  };
  field_ = new DialogVerificationCodeField(std::move(fieldOptions), std::move(clock));
  plainColumn(this)->addWidget(field_);
}

bool Dialog2FaField::isAllDigits(const QString& text) {
  for (const QChar unit : text) {
    if (unit.unicode() < u'0' || unit.unicode() > u'9') return false;
  }
  return true;
}

bool Dialog2FaField::isReady() const { return text().size() == kCodeLength && isAllDigits(text()); }

DialogEmailCodeField::DialogEmailCodeField(const TranslateText& translate, UiClock clock, Options options,
                                           QWidget* parent)
    : QWidget(parent) {
  const QString message = translate(QStringLiteral("Email verification code must be 6 characters."));
  DialogVerificationCodeField::Options fieldOptions;
  fieldOptions.label = translate(QStringLiteral("Verification code"));
  fieldOptions.helperText = translate(QStringLiteral("verification_tip"));
  fieldOptions.errorText = options.errorText;
  fieldOptions.keyboard = DialogKeyboard::visiblePassword;
  fieldOptions.onChanged = [this, message, changed = std::move(options.onChanged),
                            ready = std::move(options.readyCallback)](const std::function<void()>& refresh,
                                                                      std::optional<QString>& errorSlot) {
    if (changed) changed();
    const qsizetype length = text().size();
    if (length > kCodeLength) {
      errorSlot = message;
      refresh();
    } else if (length == kCodeLength) {
      if (ready) ready();
    } else if (errorSlot) {
      errorSlot.reset();
      refresh();
    }
  };
  field_ = new DialogVerificationCodeField(std::move(fieldOptions), std::move(clock));
  plainColumn(this)->addWidget(field_);
}

}  // namespace marovane::ui
