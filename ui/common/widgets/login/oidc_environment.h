#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <qcoro/qcorotask.h>

#include "base/observable_values.h"
#include "base/ui_clock.h"
#include "common/widgets/login/oidc_auth_controller.h"
#include "common/widgets/shared_routines.h"

namespace marovane::ui {

// What the external-login controls of one login dialog use of their window.
struct OidcEnvironment {
  TranslateText translate;
  UiClock clock;
  // The core's state of the running external login (main_account_auth_result).
  std::function<QCoro::Task<QString>()> queryAuthResult;
  // Opens an address in the system browser; false when it could not.
  std::function<bool(const QUrl&)> openUrl;
  std::function<void(const QString& text)> copyToClipboard;
  // A short notice over the window, the text as given.
  std::function<void(const QString& text)> showToast;
};

// The dialog's controller as the provider controls use it.
struct OidcSignIn {
  std::function<QCoro::Task<OidcCallResult>(QString op)> start;
  std::function<QCoro::Task<OidcCallResult>(QString op)> cancel;
  std::function<bool()> canStart;
  // Changes whenever canStart may have changed.
  ObservableFlag* cancelling = nullptr;

  static OidcSignIn of(const std::shared_ptr<OidcAuthController>& controller);
};

}  // namespace marovane::ui
