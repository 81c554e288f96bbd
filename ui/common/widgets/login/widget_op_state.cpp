#include "common/widgets/login/widget_op_state.h"

#include <chrono>
#include <exception>
#include <typeinfo>

#include "common/widgets/login/oidc_auth_state.h"
#include "log/log.h"

namespace marovane::ui {

namespace {

constexpr std::chrono::seconds kPollPeriod{1};
const QString kWaiting = QStringLiteral("Waiting account auth");
const QString kRequesting = QStringLiteral("Requesting account auth");

auto logger() { return vqx::log::get("App::login"); }

}  // namespace

OidcSignIn OidcSignIn::of(const std::shared_ptr<OidcAuthController>& controller) {
  OidcSignIn signIn;
  signIn.start = [controller](QString op) { return controller->start(std::move(op)); };
  signIn.cancel = [controller](QString op) { return controller->cancelCurrent(std::move(op)); };
  signIn.canStart = [controller] { return controller->canStart(); };
  signIn.cancelling = &controller->cancelling();
  return signIn;
}

WidgetOpState::WidgetOpState(QString provider, ObservableText& currentOperation, OidcSignIn signIn,
                             OidcEnvironment environment, std::function<void(const AccountJson&)> onSignedIn,
                             QObject* parent)
    : QObject(parent),
      provider_(std::move(provider)),
      currentOperation_(currentOperation),
      signIn_(std::move(signIn)),
      environment_(std::move(environment)),
      onSignedIn_(std::move(onSignedIn)),
      pollTimer_(environment_.clock) {}

bool WidgetOpState::isCurrent(std::uint64_t attempt) const {
  return attempt == authAttempt_ && currentOperation_.value() == provider_;
}

void WidgetOpState::invalidate() {
  ++authAttempt_;
  authUrl_.clear();
}

void WidgetOpState::resetState() {
  pollTimer_.cancel();
  invalidate();
  stateText_ = kWaiting;
  failureText_.clear();
  Q_EMIT changed();
}

QCoro::Task<void> WidgetOpState::press() {
  if (!signIn_.canStart()) co_return;
  resetState();
  const std::uint64_t attempt = authAttempt_;
  QPointer<WidgetOpState> alive(this);
  const OidcCallResult started = co_await signIn_.start(provider_);
  if (!alive) co_return;
  if (!started) {
    co_await handleAuthFailure(attempt, started.error(), QStringLiteral("start account authentication"));
    co_return;
  }
  if (!*started) co_return;  // superseded, or it could not start
  if (isCurrent(attempt)) beginQueryState(attempt);
}

void WidgetOpState::beginQueryState(std::uint64_t attempt) {
  pollTimer_.cancel();
  // The timer first: a query that ends the attempt at once stops it again.
  schedulePoll(attempt);
  auto query = runQuery(attempt);
  (void)query;
}

void WidgetOpState::schedulePoll(std::uint64_t attempt) {
  // A tick does not wait for the query it starts: a query still running skips the tick.
  pollTimer_.start(kPollPeriod, [this, attempt] {
    schedulePoll(attempt);
    auto query = runQuery(attempt);
    (void)query;
  });
}

QCoro::Task<void> WidgetOpState::runQuery(std::uint64_t attempt) {
  if (queryRunning_) co_return;
  queryRunning_ = true;
  QPointer<WidgetOpState> alive(this);
  co_await updateState(attempt);
  if (alive) queryRunning_ = false;
}

QCoro::Task<void> WidgetOpState::updateState(std::uint64_t attempt) {
  if (!isCurrent(attempt)) {
    pollTimer_.cancel();
    co_return;
  }
  QPointer<WidgetOpState> alive(this);
  QString answer;
  std::optional<QString> failure;
  try {
    answer = co_await environment_.queryAuthResult();
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what());
  }
  if (!alive) co_return;
  if (failure) {
    co_await handleAuthFailure(attempt, *failure, QStringLiteral("query account authentication"));
    co_return;
  }
  if (!isCurrent(attempt)) co_return;
  const std::optional<OidcAuthState> state = OidcAuthState::fromText(answer);
  if (!state) co_return;
  QString stateMessage = state->stateMessage;
  const QString& failedMessage = state->failedMessage;
  const QString& url = state->url;
  const bool urlLaunched = state->urlLaunched;
  if (stateMessage == kRequesting && url.isEmpty()) stateMessage = kWaiting;

  if (state->authBody) {
    pollTimer_.cancel();
    invalidate();
    currentOperation_.set(QString());
    if (onSignedIn_) onSignedIn_(*state->authBody);
    co_return;
  }
  const bool newUrl = authUrl_.isEmpty() && !url.isEmpty();
  if (stateMessage != stateText_ || failedMessage != failureText_ || newUrl) {
    stateText_ = stateMessage;
    failureText_ = failedMessage;
    if (newUrl) authUrl_ = url;
    if (!failedMessage.isEmpty()) {
      invalidate();
      currentOperation_.set(QString());
      pollTimer_.cancel();
    }
    Q_EMIT changed();
  }
  if (newUrl && failedMessage.isEmpty() && !urlLaunched) launchAuthUrl(url);
}

void WidgetOpState::launchAuthUrl(const QString& url) {
  // The address is never logged: it carries the sign-in's code.
  const QUrl address(url);
  const QString scheme = address.scheme().toLower();
  if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
    logger()->warn("Not opening the OIDC authentication URL: not an http or https address");
    return;
  }
  try {
    if (!environment_.openUrl || !environment_.openUrl(address)) logger()->warn("Failed to open OIDC authentication URL");
  } catch (const std::exception& error) {
    logger()->warn("Failed to open OIDC authentication URL ({})", typeid(error).name());
  }
}

QCoro::Task<void> WidgetOpState::handleAuthFailure(std::uint64_t attempt, QString error, QString what) {
  logger()->warn("Failed to {} {}", what.toStdString(), error.toStdString());
  if (!isCurrent(attempt)) co_return;
  pollTimer_.cancel();
  failureText_ = QStringLiteral("Failed");
  Q_EMIT changed();
  QPointer<WidgetOpState> alive(this);
  const OidcCallResult cancelled = co_await signIn_.cancel(provider_);
  if (!cancelled) {
    logger()->warn("Failed to cancel account authentication {}", cancelled.error().toStdString());
    co_return;
  }
  if (!alive) co_return;
  if (*cancelled && isCurrent(attempt)) {
    invalidate();
    currentOperation_.set(QString());
    Q_EMIT changed();
  }
}

std::function<void()> WidgetOpState::copyAction(std::uint64_t attempt, QString url) {
  return [guard = QPointer<WidgetOpState>(this), attempt, url] {
    if (!guard || !guard->isCurrent(attempt) || url.isEmpty() || url != guard->authUrl_) return;
    const OidcEnvironment& environment = guard->environment_;
    QString notice = QStringLiteral("Copied");
    try {
      if (environment.copyToClipboard) environment.copyToClipboard(url);
    } catch (const std::exception& error) {
      // The address is never logged: it carries the sign-in's code.
      logger()->warn("Failed to copy OIDC authentication URL ({})", typeid(error).name());
      notice = QStringLiteral("Failed");
    }
    if (environment.showToast) environment.showToast(environment.translate(notice));
  };
}

}  // namespace marovane::ui
