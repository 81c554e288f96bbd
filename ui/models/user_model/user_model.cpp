#include "models/user_model/user_model.h"

#include <QUrl>
#include <chrono>
#include <string>

#include "consts/option_keys.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/platform_model/platform_ffi.h"
#include "utils/event_loop/clock_timeout.h"
#include "utils/http_service/account_http.h"
#include "utils/http_service/http_service.h"

namespace marovane::ui {

using bridge::awaitOrLog;
using bridge::runLogged;
using bridge::valueOrLog;

namespace {

constexpr std::chrono::seconds kLogoutLimit{2};
constexpr const char* kCommonOidcPrefix = "common-oidc/";
constexpr const char* kOidcPrefix = "oidc/";

auto logger() { return vqx::log::get("App::user_model"); }

// The text of an "error" value: a text as it is, anything else in its JSON form.
QString errorText(const AccountJson& error) {
  return QString::fromStdString(error.is_string() ? error.get<std::string>() : error.dump());
}

// The "error" of a decoded body; none when it has none or a null one.
std::optional<AccountJson> errorOf(const AccountJson& body) {
  const auto it = body.find("error");
  if (it == body.end() || it->is_null()) return std::nullopt;
  return *it;
}

// The body as a JSON object, or why it is none.
vqx::Result<AccountJson, QString> decodeObject(const HttpResponse& response) {
  AccountJson json = AccountJson::parse(decode_http_response(response).toStdString(), nullptr, false);
  if (json.is_discarded()) return QStringLiteral("FormatException: the reply is no JSON");
  if (!json.is_object()) return QStringLiteral("FormatException: the reply is no JSON object");
  return json;
}

QString textOf(const AccountJson& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

QString deviceBody(const QString& id, const QString& uuid) {
  return QString::fromStdString(AccountJson{{"id", id.toStdString()}, {"uuid", uuid.toStdString()}}.dump());
}

QCoro::Task<void> nothing() { co_return; }

QCoro::Task<void> runStep(const std::function<QCoro::Task<void>()>& step) {
  if (step) co_await step();
}

}  // namespace

UserModel::UserModel(PlatformFFI& ffi, const UiClock& clock, QObject* parent)
    : QObject(parent), ffi_(ffi), clock_(clock) {
  connect(&userName, &ObservableText::changed, this, [this] { networkError.set(QString()); });
}

QString UserModel::displayNameOrUserName() const {
  return displayName.value().trimmed().isEmpty() ? userName.value() : displayName.value();
}

QString UserModel::accountLabelWithHandle() const {
  const QString name = userName.value().trimmed();
  if (name.isEmpty()) return {};
  const QString display = displayName.value().trimmed();
  if (!display.isEmpty() && display != name) return display + QStringLiteral(" (@") + name + u')';
  return name;
}

QString UserModel::localOption(std::string_view key) const {
  return valueOrLog(ffi_.ffiBind().mainGetLocalOption(optionKey(key)), QString());
}

void UserModel::setLocalOption(std::string_view key, const QString& value) {
  runLogged(ffi_.ffiBind().mainSetLocalOption(optionKey(key), value), "main_set_local_option");
}

std::optional<AccountJson> UserModel::getLocalUserInfo() const {
  const QString stored = localOption(keys::kUserInfo);
  if (stored.isEmpty()) return std::nullopt;
  AccountJson json = AccountJson::parse(stored.toStdString(), nullptr, false);
  if (json.is_object()) return json;
  logger()->debug("Failed to get local user info \"{}\": {}", stored.toStdString(),
                  json.is_discarded() ? "not JSON" : "not a JSON object");
  return std::nullopt;
}

void UserModel::updateLocalUserInfo() {
  const std::optional<AccountJson> user = getLocalUserInfo();
  if (!user) return;
  userName.set(textOf(*user, "name"));
  displayName.set(textOf(*user, "display_name"));
  avatar.set(textOf(*user, "avatar"));
}

void UserModel::parseAndUpdateUser(const UserPayload& user) {
  userName.set(user.name);
  displayName.set(user.displayName);
  avatar.set(user.avatar);
  setLocalOption(keys::kUserInfo, QString::fromStdString(user.toJson().dump()));
}

std::optional<QString> UserModel::applyCurrentUserAnswer(const HttpResponse& response) {
  auto decoded = decodeObject(response);
  if (!decoded) return decoded.error();
  if (const std::optional<AccountJson> error = errorOf(*decoded)) {
    isServerError.set(true);
    return errorText(*error);
  }
  // A server that is down for maintenance answers with some other JSON ({"message": ...}): that
  // is no user, and the stored one stays.
  if (response.statusCode != 200) return QStringLiteral("HTTP %1").arg(response.statusCode);
  RecordResult<UserPayload> user = UserPayload::fromJson(*decoded);
  if (!user) return user.error().reason;
  parseAndUpdateUser(*user);
  return std::nullopt;
}

QCoro::Task<void> UserModel::refreshCurrentUser() {
  bridge::MarovaneImpl& bridge = ffi_.ffiBind();
  // Without the core's answer accounts count as off.
  if (valueOrLog(bridge.isDisableAccount(), true)) co_return;
  networkError.set(QString());
  isServerError.set(false);
  const QString token = localOption(keys::kAccessToken);
  if (token.isEmpty()) {
    co_await updateOtherModels();
    co_return;
  }
  updateLocalUserInfo();
  const QString apiServer = co_await awaitOrLog(bridge.mainGetApiServer(), QString(), "main_get_api_server");
  const QString id = co_await awaitOrLog(bridge.mainGetMyId(), QString(), "main_get_my_id");
  const QString uuid = co_await awaitOrLog(bridge.mainGetUuid(), QString(), "main_get_uuid");
  if (refreshing_) co_return;
  refreshing_ = true;

  std::optional<QString> failure;
  std::optional<HttpResponse> response;
  try {
    const HttpHeaders headers{{QStringLiteral("Content-Type"), QStringLiteral("application/json")},
                              {QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token}};
    // Named: GCC destroys a braced temporary inside a co_await expression twice.
    HttpEnvironment environment{bridge, clock_};
    response = co_await http::post(std::move(environment), QUrl(apiServer + QStringLiteral("/api/currentUser")),
                                   headers, deviceBody(id, uuid));
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what());
    networkError.set(*failure);
  }
  if (response) {
    if (response->statusCode == 401 || response->statusCode == 400) {
      // The token is refused: the login goes (and with a 401 the books and groups too).
      runLogged(reset(response->statusCode == 401), "reset");
    } else {
      failure = applyCurrentUserAnswer(*response);
    }
  }
  if (failure) {
    logger()->debug("Failed to refreshCurrentUser: {}", failure->toStdString());
    if (networkError.value().isEmpty()) networkError.set(*failure);
  }
  refreshing_ = false;
  co_await updateOtherModels();
}

QCoro::Task<AccountResult<LoginResponse>> UserModel::login(LoginRequest request) {
  bridge::MarovaneImpl& bridge = ffi_.ffiBind();
  const QString apiServer = co_await awaitOrLog(bridge.mainGetApiServer(), QString(), "main_get_api_server");
  const QString deviceInfo = valueOrLog(bridge.mainGetLoginDeviceInfo(), QString());
  const QString body = QString::fromStdString(request.toJson(deviceInfo).dump());
  HttpResponse response;
  try {
    HttpEnvironment environment{bridge, clock_};  // named, as above
    response = co_await http::post(std::move(environment), QUrl(apiServer + QStringLiteral("/api/login")),
                                   std::nullopt, body);
  } catch (const std::exception& error) {
    co_return AccountError{QString::fromUtf8(error.what())};
  }
  auto decoded = decodeObject(response);
  if (!decoded) {
    logger()->debug("login: jsonDecode resp body failed: {}", decoded.error().toStdString());
    if (response.statusCode != 200 && view_.showErrorToast) {
      view_.showErrorToast(QStringLiteral("HTTP %1").arg(response.statusCode));
    }
    co_return AccountError{decoded.error()};
  }
  const std::optional<AccountJson> error = errorOf(*decoded);
  if (response.statusCode != 200) {
    co_return AccountError{RequestException{response.statusCode, error ? errorText(*error) : QString()}};
  }
  if (error) co_return AccountError{RequestException{0, errorText(*error)}};
  co_return getLoginResponseFromAuthBody(*decoded);
}

AccountResult<LoginResponse> UserModel::getLoginResponseFromAuthBody(const AccountJson& body) {
  RecordResult<LoginResponse> read = LoginResponse::fromJson(body);
  if (!read) {
    logger()->debug("login: jsonDecode LoginResponse failed: {}", read.error().reason.toStdString());
    return AccountError{read.error().reason};
  }
  const LoginResponse& response = *read;
  if (response.type == QLatin1String(LoginResponse::kAccessToken) && response.accessToken && response.user) {
    parseAndUpdateUser(*response.user);
  }
  return std::move(read).value();
}

QCoro::Task<void> UserModel::logOut(std::optional<QString> apiServer) {
  bridge::MarovaneImpl& bridge = ffi_.ffiBind();
  std::function<void()> dismiss;
  if (view_.showLoading) dismiss = view_.showLoading(QStringLiteral("Waiting"));
  QString server = apiServer.value_or(QString());
  if (!apiServer) server = co_await awaitOrLog(bridge.mainGetApiServer(), QString(), "main_get_api_server");
  try {
    const QString id = co_await bridge.mainGetMyId();
    const QString uuid = co_await bridge.mainGetUuid();
    HttpHeaders headers = getHttpHeaders(bridge);
    headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    QCoro::Task<HttpResponse> request = http::post(
        HttpEnvironment{bridge, clock_}, QUrl(server + QStringLiteral("/api/logout")), headers, deviceBody(id, uuid));
    // Logging out goes on without the server's answer past the limit (logged below).
    co_await withTimeout(clock_, std::move(request), kLogoutLimit,
                         "no answer within " + std::to_string(kLogoutLimit.count()) + " s");
  } catch (const std::exception& error) {
    logger()->debug("request /api/logout failed: err={}", error.what());
  }
  co_await reset(true);
  if (dismiss) dismiss();
}

QCoro::Task<void> UserModel::reset(bool resetOther) {
  bridge::MarovaneImpl& bridge = ffi_.ffiBind();
  co_await awaitOrLog(bridge.mainSetLocalOption(optionKey(keys::kAccessToken), QString()), "main_set_local_option");
  co_await awaitOrLog(bridge.mainSetLocalOption(optionKey(keys::kUserInfo), QString()), "main_set_local_option");
  if (resetOther) {
    co_await runStep(peerModels_.resetAb);
    co_await runStep(peerModels_.resetGroup);
  }
  userName.set(QString());
  displayName.set(QString());
  avatar.set(QString());
}

QCoro::Task<void> UserModel::updateOtherModels() {
  // Both run at once; each is awaited to its end.
  QCoro::Task<void> ab = peerModels_.pullAb ? peerModels_.pullAb() : nothing();
  QCoro::Task<void> group = peerModels_.pullGroup ? peerModels_.pullGroup() : nothing();
  co_await std::move(ab);
  co_await std::move(group);
}

QCoro::Task<AccountResult<std::vector<AccountJson>>> UserModel::queryOidcLoginOptions() {
  bridge::MarovaneImpl& bridge = ffi_.ffiBind();
  const QString apiServer = co_await awaitOrLog(bridge.mainGetApiServer(), QString(), "main_get_api_server");
  if (apiServer.trimmed().isEmpty()) co_return std::vector<AccountJson>{};
  HttpResponse response;
  try {
    HttpEnvironment environment{bridge, clock_};  // named, as above
    response = co_await http::get(std::move(environment), QUrl(apiServer + QStringLiteral("/api/login-options")));
  } catch (const std::exception& error) {
    co_return AccountError{QString::fromUtf8(error.what())};
  }
  if (response.statusCode < 200 || response.statusCode > 299) {
    co_return AccountError{
        RequestException{response.statusCode, response.reasonPhrase.value_or(QStringLiteral("Request failed"))}};
  }
  const AccountJson list = AccountJson::parse(decode_http_response(response).toStdString(), nullptr, false);
  if (!list.is_array()) co_return AccountError{QStringLiteral("FormatException: the login options are no JSON list")};
  std::vector<AccountJson> options;
  for (const AccountJson& entry : list) {
    if (!entry.is_string()) co_return AccountError{QStringLiteral("FormatException: a login option is no text")};
    const std::string text = entry.get<std::string>();
    if (text.starts_with(kCommonOidcPrefix)) {
      AccountJson common = AccountJson::parse(text.substr(std::string_view(kCommonOidcPrefix).size()), nullptr, false);
      if (!common.is_array()) co_return AccountError{QStringLiteral("FormatException: the common options are no JSON list")};
      co_return std::vector<AccountJson>(common.begin(), common.end());
    }
    if (text.starts_with(kOidcPrefix)) options.push_back(AccountJson{{"name", text.substr(std::string_view(kOidcPrefix).size())}});
  }
  co_return options;
}

}  // namespace marovane::ui
