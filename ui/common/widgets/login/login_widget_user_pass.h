#pragma once

#include <QPushButton>
#include <QWidget>
#include <memory>

namespace marovane::ui {

class DialogTextField;
class LoginDialogModel;
class PasswordWidget;

// The login dialog's form: the user name, the password, a thin progress bar while a login runs
// and the "Login" button, enabled only while nothing runs.
class LoginWidgetUserPass : public QWidget {
  Q_OBJECT
 public:
  explicit LoginWidgetUserPass(std::shared_ptr<LoginDialogModel> model, QWidget* parent = nullptr);

  DialogTextField* userNameField() const { return userName_; }
  PasswordWidget* passwordField() const { return password_; }
  QPushButton* loginButton() const { return login_; }

 private:
  void refresh();

  std::shared_ptr<LoginDialogModel> model_;
  DialogTextField* userName_;
  PasswordWidget* password_;
  QWidget* progress_;
  QPushButton* login_;
};

}  // namespace marovane::ui
