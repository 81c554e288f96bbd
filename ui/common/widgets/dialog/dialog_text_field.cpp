#include "common/widgets/dialog/dialog_text_field.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "base/accessible_role.h"
#include "common/widgets/custom_alert_dialog.h"

namespace marovane::ui {

namespace {

constexpr int kHelperLines = 8;
constexpr int kIconSize = 18;

Qt::InputMethodHints hintsOf(DialogKeyboard keyboard) {
  switch (keyboard) {
    case DialogKeyboard::number:
      return Qt::ImhDigitsOnly;
    case DialogKeyboard::visiblePassword:
      return Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData;
    case DialogKeyboard::text:
      break;
  }
  return Qt::ImhNone;
}

// The dialog a widget belongs to, else its window: the fields inside it share the focus.
QWidget* focusScope(QWidget* widget) {
  for (QWidget* up = widget; up != nullptr; up = up->parentWidget()) {
    if (qobject_cast<CustomAlertDialog*>(up) != nullptr) return up;
  }
  return widget->window();
}

}  // namespace

QValidator::State CharacterFilter::validate(QString& input, int& position) const {
  QString kept;
  kept.reserve(input.size());
  int before = 0;
  for (int i = 0; i < input.size(); ++i) {
    if (!allowed_(input.at(i))) continue;
    kept += input.at(i);
    if (i < position) ++before;
  }
  input = kept;
  position = before;
  return Acceptable;
}

DialogTextField::DialogTextField(DialogTextFieldOptions options, QWidget* parent)
    : QWidget(parent),
      title_(new QLabel(options.title)),
      edit_(new QLineEdit),
      helper_(new QLabel(options.helperText)),
      error_(new QLabel) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 4, 0, 4);
  column->setSpacing(4);

  title_->setObjectName(QStringLiteral("dialogTextFieldTitle"));
  title_->setStyleSheet(QStringLiteral("font-size:12px;color:#6B7B76;"));
  title_->setVisible(!options.title.isEmpty());
  column->addWidget(title_);

  edit_->setObjectName(QStringLiteral("dialogTextFieldEdit"));
  edit_->setAccessibleName(options.title);
  edit_->setPlaceholderText(options.hintText);
  edit_->setEchoMode(options.obscureText ? QLineEdit::Password : QLineEdit::Normal);
  edit_->setInputMethodHints(hintsOf(options.keyboard));
  edit_->setMinimumHeight(34);
  edit_->setStyleSheet(QStringLiteral("QLineEdit{padding:4px 6px;border:1px solid #C9D3D0;border-radius:6px;}"
                                      "QLineEdit:focus{border:1px solid #007459;}"));
  if (!options.prefixIcon.isNull()) {
    // Drawn, not pressed: a picture inside the field's start rather than a button.
    prefix_ = new QLabel(edit_);
    prefix_->setPixmap(options.prefixIcon.pixmap(kIconSize, kIconSize));
    prefix_->setAttribute(Qt::WA_TransparentForMouseEvents);
    edit_->setTextMargins(kIconSize + 8, 0, 0, 0);
    edit_->installEventFilter(this);
  }
  if (options.suffixAction != nullptr) {
    options.suffixAction->setParent(edit_);
    edit_->addAction(options.suffixAction, QLineEdit::TrailingPosition);
  }
  if (options.inputFilter != nullptr) {
    options.inputFilter->setParent(edit_);
    edit_->setValidator(options.inputFilter);
  }
  if (options.maxLength) edit_->setMaxLength(*options.maxLength);
  title_->setBuddy(edit_);
  column->addWidget(edit_);

  helper_->setObjectName(QStringLiteral("dialogTextFieldHelper"));
  helper_->setWordWrap(true);
  helper_->setStyleSheet(QStringLiteral("font-size:12px;color:#6B7B76;"));
  helper_->setMaximumHeight(helper_->fontMetrics().lineSpacing() * kHelperLines);
  helper_->setVisible(!options.helperText.isEmpty());
  column->addWidget(helper_);

  error_->setObjectName(QStringLiteral("dialogTextFieldError"));
  error_->setStyleSheet(QStringLiteral("color:#D32F2F;font-size:12px;margin-left:12px;margin-top:4px;"));
  error_->setWordWrap(true);
  error_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  setAccessibleRole(error_, QAccessible::AlertMessage);
  column->addWidget(error_);
  setErrorText(options.errorText);
}

void DialogTextField::setErrorText(const std::optional<QString>& error) {
  const QString text = error.value_or(QString());
  error_->setText(text);
  error_->setAccessibleName(text);
  error_->setVisible(!text.isEmpty());
}

bool DialogTextField::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::Resize) {
    if (prefix_ != nullptr) prefix_->setGeometry(8, (edit_->height() - kIconSize) / 2, kIconSize, kIconSize);
    if (suffix_ != nullptr) placeSuffix();
  }
  return QWidget::eventFilter(watched, event);
}

void DialogTextField::setSuffixText(const QString& text) {
  if (suffix_ == nullptr) {
    if (text.isEmpty()) return;
    // Drawn over the field's end: it reads the text, it takes no clicks.
    suffix_ = new QLabel(edit_);
    suffix_->setObjectName(QStringLiteral("dialogTextFieldSuffix"));
    suffix_->setStyleSheet(QStringLiteral("color:#8A8A8A;font-size:12px;background:transparent;"));
    suffix_->setAttribute(Qt::WA_TransparentForMouseEvents);
    edit_->installEventFilter(this);
  }
  suffix_->setText(text);
  suffix_->setVisible(!text.isEmpty());
  placeSuffix();
}

QString DialogTextField::suffixText() const { return suffix_ != nullptr ? suffix_->text() : QString(); }

void DialogTextField::placeSuffix() {
  // Measured in the small font its style sheet gives it, which the label takes once polished, and
  // placed by its width also before the dialog shows: placed as if empty then, it would stand
  // over the field's border, cut short.
  suffix_->ensurePolished();
  suffix_->adjustSize();
  const int width = suffix_->isVisibleTo(edit_) ? suffix_->width() : 0;
  suffix_->move(edit_->width() - width - 8, (edit_->height() - suffix_->height()) / 2);
  const QMargins margins = edit_->textMargins();
  edit_->setTextMargins(margins.left(), margins.top(), width > 0 ? width + 12 : 0, margins.bottom());
}

void DialogTextField::setObscured(bool obscured) {
  edit_->setEchoMode(obscured ? QLineEdit::Password : QLineEdit::Normal);
}

void DialogTextField::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (focusAsked_) return;
  focusAsked_ = true;
  // The first field of a dialog takes the keys; later ones leave them where they are.
  QTimer::singleShot(0, edit_, [edit = QPointer<QLineEdit>(edit_)] {
    if (!edit) return;
    QWidget* focused = QApplication::focusWidget();
    if (qobject_cast<QLineEdit*>(focused) != nullptr && focusScope(focused) == focusScope(edit)) return;
    edit->setFocus(Qt::OtherFocusReason);
  });
}

}  // namespace marovane::ui
