#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

#include "common/widgets/login/config_op.h"
#include "common/widgets/login/login_services.h"
#include "common/widgets/login/oidc_auth_controller.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "models/user_model/account_records.h"

namespace marovane::ui {

// The state and the actions of one open login dialog: the form's texts and errors, the password
// login, the external login options and the handling of a login reply. Its work outlives the view
// when the dialog closes meanwhile (held by shared pointers).
class LoginDialogModel : public QObject, public std::enable_shared_from_this<LoginDialogModel> {
  Q_OBJECT
 public:
  LoginDialogModel(LoginServices services, QString storedUserName);

  const LoginServices& services() const { return services_; }
  OidcAuthController& controller() const { return *controller_; }
  const std::shared_ptr<OidcAuthController>& sharedController() const { return controller_; }
  void setClose(DialogClose<bool> close) { close_ = std::move(close); }

  const QString& userName() const { return userName_; }
  const QString& password() const { return password_; }
  // Typing clears the field's shown error.
  void setUserName(const QString& text);
  void setPassword(const QString& text);
  const std::optional<QString>& userNameError() const { return userNameError_; }
  const std::optional<QString>& passwordError() const { return passwordError_; }
  bool inProgress() const { return inProgress_; }
  bool canLogin() const { return controller_->currentOp().value().isEmpty() && !inProgress_; }

  const std::vector<ConfigOP>& options() const { return options_; }
  const std::optional<AccountError>& optionsError() const { return optionsError_; }
  bool fetching() const { return fetching_; }

  QCoro::Task<void> fetchLoginOptions();
  QCoro::Task<void> onLogin();
  void onDialogCancel();
  // The external login's body arrived: the dialog closes with true, and a code check that the
  // body asks for follows on its own.
  void onExternalSignedIn(const AccountJson& authBody);
  // A reply to a login: stored (when asked), the dialog closed with true, a code asked for, or
  // the failure shown.
  QCoro::Task<void> handleLoginResponse(LoginResponse response, bool store, bool closeWhenDone);

 Q_SIGNALS:
  void changed();
  void optionsChanged();

 private:
  void close(std::optional<bool> result) {
    if (close_) close_(result);
  }

  LoginServices services_;
  std::shared_ptr<OidcAuthController> controller_;
  DialogClose<bool> close_;
  QString userName_;
  QString password_;
  std::optional<QString> userNameError_;
  std::optional<QString> passwordError_;
  bool inProgress_ = false;
  std::vector<ConfigOP> options_;
  std::optional<AccountError> optionsError_;
  bool fetching_ = false;
};

}  // namespace marovane::ui
