#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>

#include "base/clock_timer.h"
#include "common/widgets/login/oidc_environment.h"
#include "models/user_model/account_records.h"

namespace marovane::ui {

// The sign-in of one external provider as its control follows it: started through the dialog's
// controller, then the core's state polled once a second (never two queries at a time) until
// it yields a login body, a failure or another operation becomes current. The provider's sign-in
// address is opened once in the browser unless the core already did; late answers of an older
// attempt are recognised by its number and dropped.
//
// Lives on the window's UI thread as a child of the provider's control; its waits keep a guard
// and stop quietly once it is gone.
class WidgetOpState : public QObject {
  Q_OBJECT
 public:
  WidgetOpState(QString provider, ObservableText& currentOperation, OidcSignIn signIn, OidcEnvironment environment,
                std::function<void(const AccountJson& authBody)> onSignedIn, QObject* parent = nullptr);

  const QString& provider() const { return provider_; }
  const QString& stateText() const { return stateText_; }
  const QString& failureText() const { return failureText_; }
  const QString& authUrl() const { return authUrl_; }
  std::uint64_t authAttempt() const { return authAttempt_; }
  bool polling() const { return pollTimer_.isActive(); }

  // The button was pressed.
  QCoro::Task<void> press();
  // The copy action of the status area as built for this attempt and address.
  std::function<void()> copyAction(std::uint64_t attempt, QString url);
  // Another provider became current: this one's failure is no longer shown.
  void forgetFailure() { failureText_.clear(); }

 Q_SIGNALS:
  void changed();

 private:
  bool isCurrent(std::uint64_t attempt) const;
  void invalidate();
  void resetState();
  void beginQueryState(std::uint64_t attempt);
  void schedulePoll(std::uint64_t attempt);
  QCoro::Task<void> runQuery(std::uint64_t attempt);
  QCoro::Task<void> updateState(std::uint64_t attempt);
  QCoro::Task<void> handleAuthFailure(std::uint64_t attempt, QString error, QString what);
  void launchAuthUrl(const QString& url);

  QString provider_;
  ObservableText& currentOperation_;
  OidcSignIn signIn_;
  OidcEnvironment environment_;
  std::function<void(const AccountJson&)> onSignedIn_;
  ClockTimer pollTimer_;
  bool queryRunning_ = false;
  std::uint64_t authAttempt_ = 0;
  QString stateText_;
  QString failureText_;
  QString authUrl_;
};

}  // namespace marovane::ui
