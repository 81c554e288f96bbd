#include "common/widgets/dialog_text_field.h"

#include <QVBoxLayout>

namespace marovane::ui {

DialogTextField::DialogTextField(const QString& title, const QString& text, QWidget* parent)
    : QWidget(parent), title_(new QLabel(title)), edit_(new QLineEdit(text)), error_(new QLabel) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  title_->setObjectName(QStringLiteral("dialogTextFieldTitle"));
  column->addWidget(title_);
  edit_->setObjectName(QStringLiteral("dialogTextFieldEdit"));
  edit_->setAccessibleName(title);
  column->addWidget(edit_);
  error_->setObjectName(QStringLiteral("dialogTextFieldError"));
  error_->setStyleSheet(QStringLiteral("color: #ff3b30;"));
  error_->setWordWrap(true);
  error_->hide();
  column->addWidget(error_);
}

void DialogTextField::setErrorText(const QString& error) {
  error_->setText(error);
  error_->setVisible(!error.isEmpty());
}

}  // namespace marovane::ui
