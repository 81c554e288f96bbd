#include "common/widgets/login/login_dialog_model.h"

#include "common/widgets/login/verification_code_dialog.h"
#include "consts/option_keys.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/user_model/user_model.h"

namespace marovane::ui {

using bridge::awaitOrLog;

namespace {

auto logger() { return vqx::log::get("App::login"); }

}  // namespace

LoginDialogModel::LoginDialogModel(LoginServices services, QString storedUserName)
    : services_(std::move(services)),
      controller_(OidcAuthController::create(services_.bridge)),
      userName_(std::move(storedUserName)) {}

void LoginDialogModel::setUserName(const QString& text) {
  userName_ = text;
  if (userNameError_) {
    userNameError_.reset();
    Q_EMIT changed();
  }
}

void LoginDialogModel::setPassword(const QString& text) {
  password_ = text;
  if (passwordError_) {
    passwordError_.reset();
    Q_EMIT changed();
  }
}

QCoro::Task<void> LoginDialogModel::fetchLoginOptions() {
  const auto self = shared_from_this();
  fetching_ = true;
  Q_EMIT optionsChanged();
  const AccountResult<std::vector<AccountJson>> fetched = co_await services_.user.queryOidcLoginOptions();
  if (fetched) {
    options_.clear();
    for (const AccountJson& option : *fetched) {
      RecordResult<ConfigOP> config = ConfigOP::fromJson(option);
      if (config) {
        options_.push_back(std::move(config).value());
      } else {
        logger()->warn("login option skipped: {}", config.error().reason.toStdString());
      }
    }
    optionsError_.reset();
  } else {
    logger()->debug("queryOidcLoginOptions failed: {}", fetched.error().toString().toStdString());
    optionsError_ = fetched.error();
  }
  fetching_ = false;
  Q_EMIT optionsChanged();
}

QCoro::Task<void> LoginDialogModel::onLogin() {
  if (!canLogin()) co_return;
  const auto self = shared_from_this();
  if (userName_.isEmpty()) {
    userNameError_ = services_.translate(QStringLiteral("Username missed"));
    Q_EMIT changed();
    co_return;
  }
  if (password_.isEmpty()) {
    passwordError_ = services_.translate(QStringLiteral("Password missed"));
    Q_EMIT changed();
    co_return;
  }
  controller_->currentOp().set(OidcAuthController::kPasswordOp);
  inProgress_ = true;
  Q_EMIT changed();
  LoginRequest request;
  request.username = userName_;
  request.password = password_;
  request.id = co_await awaitOrLog(services_.bridge.mainGetMyId(), QString(), "main_get_my_id");
  request.uuid = co_await awaitOrLog(services_.bridge.mainGetUuid(), QString(), "main_get_uuid");
  request.type = LoginRequest::kAccountLogin;
  AccountResult<LoginResponse> reply = co_await services_.user.login(request);
  if (reply) {
    co_await handleLoginResponse(std::move(reply).value(), true, true);
  } else if (const RequestException* refused = reply.error().request()) {
    passwordError_ = services_.translate(refused->error);
  } else {
    passwordError_ = QStringLiteral("Unknown Error: ") + reply.error().toString();
  }
  controller_->currentOp().set(QString());
  inProgress_ = false;
  Q_EMIT changed();
}

QCoro::Task<void> LoginDialogModel::handleLoginResponse(LoginResponse response, bool store, bool closeWhenDone) {
  const auto self = shared_from_this();
  if (response.type == QLatin1String(LoginResponse::kAccessToken)) {
    if (!response.accessToken) co_return;
    if (store) {
      const QString user =
          QString::fromStdString(response.user ? response.user->toJson().dump() : AccountJson::object().dump());
      co_await awaitOrLog(services_.bridge.mainSetLocalOption(optionKey(keys::kAccessToken), *response.accessToken),
                          "main_set_local_option");
      co_await awaitOrLog(services_.bridge.mainSetLocalOption(optionKey(keys::kUserInfo), user), "main_set_local_option");
    }
    if (closeWhenDone) close(true);
    co_return;
  }
  if (response.type == QLatin1String(LoginResponse::kEmailCheck)) {
    bool isEmailCode = true;
    if (response.tfaType == QLatin1String(LoginResponse::kTfaCheck)) {
      isEmailCode = false;
    } else if (response.tfaType && *response.tfaType != QLatin1String(LoginResponse::kEmailCheck)) {
      passwordError_ = QStringLiteral("Failed, bad tfa type from server");
      Q_EMIT changed();
      co_return;
    }
    inProgress_ = false;
    Q_EMIT changed();
    const std::optional<bool> verified =
        co_await verificationCodeDialog(services_, response.user, response.secret, isEmailCode);
    // Logged in with the code: the login dialog's callers go on as after any login.
    if (verified == true && closeWhenDone) close(true);
    co_return;
  }
  passwordError_ = QStringLiteral("Failed, bad response from server");
  Q_EMIT changed();
}

void LoginDialogModel::onDialogCancel() {
  inProgress_ = false;
  close(false);
}

void LoginDialogModel::onExternalSignedIn(const AccountJson& authBody) {
  AccountResult<LoginResponse> reply = services_.user.getLoginResponseFromAuthBody(authBody);
  // The body holds the account's token: only the reason is logged.
  if (!reply) logger()->debug("Failed to parse oidc login body: {}", reply.error().toString().toStdString());
  close(true);
  if (reply) bridge::runLogged(handleLoginResponse(std::move(reply).value(), false, false), "external login reply");
}

}  // namespace marovane::ui
