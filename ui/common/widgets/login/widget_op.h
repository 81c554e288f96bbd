#pragma once

#include <QFrame>
#include <QLabel>
#include <QWidget>
#include <functional>
#include <vector>

#include "common/widgets/login/config_op.h"
#include "common/widgets/login/oidc_environment.h"

namespace marovane::ui {

class ButtonOP;
class OidcAuthStatus;
class WidgetOpState;

// One provider of the login dialog: its button and, under it, the state of its sign-in while it
// runs (the state text and the address to copy when the browser did not open) or its failure.
class WidgetOP : public QWidget {
  Q_OBJECT
 public:
  WidgetOP(ConfigOP option, ObservableText& currentOperation, OidcSignIn signIn, OidcEnvironment environment,
           std::function<void(const AccountJson&)> onSignedIn, bool dark, QWidget* parent = nullptr);

  ButtonOP* button() const { return button_; }
  WidgetOpState& state() const { return *state_; }
  OidcAuthStatus* status() const { return status_; }
  QWidget* statusArea() const { return statusArea_; }
  // The failure shown; "" when none.
  QString shownFailure() const;

 private:
  void rebuild();

  ConfigOP option_;
  ObservableText& currentOperation_;
  TranslateText translate_;
  WidgetOpState* state_;
  ButtonOP* button_;
  QWidget* statusArea_;
  OidcAuthStatus* status_;
  QFrame* failureBox_;
  QLabel* failure_;
};

// The providers of the login dialog in a column, divided by lines.
class LoginWidgetOP : public QWidget {
  Q_OBJECT
 public:
  LoginWidgetOP(const std::vector<ConfigOP>& options, ObservableText& currentOperation, OidcSignIn signIn,
                OidcEnvironment environment, std::function<void(const AccountJson&)> onSignedIn, bool dark,
                QWidget* parent = nullptr);

  const std::vector<WidgetOP*>& providers() const { return providers_; }

 private:
  std::vector<WidgetOP*> providers_;
};

}  // namespace marovane::ui
