#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QWidget>

namespace marovane::ui {

// A labelled text field of a dialog: the title above the field, and an error text below it that
// shows only while it is not empty.
class DialogTextField : public QWidget {
  Q_OBJECT
 public:
  DialogTextField(const QString& title, const QString& text, QWidget* parent = nullptr);

  QLineEdit* lineEdit() const { return edit_; }
  QString text() const { return edit_->text(); }
  QString errorText() const { return error_->text(); }
  void setErrorText(const QString& error);

 private:
  QLabel* title_;
  QLineEdit* edit_;
  QLabel* error_;
};

}  // namespace marovane::ui
