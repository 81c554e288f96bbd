#include <QJsonDocument>
#include <QJsonParseError>
#include <QUrl>

#include "consts/option_keys.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/global_models/global_models.h"
#include "models/platform_model/platform_ffi.h"
#include "utils/http_service/account_http.h"
#include "utils/http_service/http_service.h"

namespace marovane::ui {

using bridge::runLogged;
using bridge::valueOrLog;

namespace {

QString textOf(const QJsonObject& object, const char* key) {
  const QJsonValue value = object.value(QLatin1String(key));
  return value.isString() ? value.toString() : QString();
}

}  // namespace

UserModel::UserModel(PlatformFFI& ffi, UiClock& clock, QObject* parent)
    : QObject(parent), ffi_(ffi), clock_(clock) {}

void UserModel::updateLocalUserInfo() {
  const QString stored =
      valueOrLog(ffi_.ffiBind().mainGetLocalOption(optionKey(keys::kUserInfo)), QString());
  const QJsonDocument json = QJsonDocument::fromJson(stored.toUtf8());
  if (!json.isObject()) return;
  const QJsonObject user = json.object();
  userName_ = textOf(user, "name");
  displayName_ = textOf(user, "display_name");
  avatar_ = textOf(user, "avatar");
  Q_EMIT changed();
}

void UserModel::applyUser(const QJsonObject& payload) {
  userName_ = textOf(payload, "name");
  displayName_ = textOf(payload, "display_name");
  avatar_ = textOf(payload, "avatar");
  const QString stored = QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact));
  runLogged(ffi_.ffiBind().mainSetLocalOption(optionKey(keys::kUserInfo), stored),
            "main_set_local_option");
  Q_EMIT changed();
}

void UserModel::clearUser() {
  bridge::MarovaneImpl& bridge = ffi_.ffiBind();
  runLogged(bridge.mainSetLocalOption(optionKey(keys::kAccessToken), QString()), "main_set_local_option");
  runLogged(bridge.mainSetLocalOption(optionKey(keys::kUserInfo), QString()), "main_set_local_option");
  userName_.clear();
  displayName_.clear();
  avatar_.clear();
  Q_EMIT changed();
}

void UserModel::fail(const QString& error) {
  vqx::log::get("App::global_models")->debug("Failed to refreshCurrentUser: {}", error.toStdString());
  if (networkError_.isEmpty()) networkError_ = error;
  Q_EMIT changed();
}

QCoro::Task<void> UserModel::refreshCurrentUser() {
  bridge::MarovaneImpl& bridge = ffi_.ffiBind();
  // Without the core's answer accounts count as off.
  if (valueOrLog(bridge.isDisableAccount(), true)) co_return;
  networkError_.clear();
  isServerError_ = false;
  Q_EMIT changed();
  const QString token = valueOrLog(bridge.mainGetLocalOption(optionKey(keys::kAccessToken)), QString());
  if (token.isEmpty()) co_return;
  updateLocalUserInfo();
  const QString apiServer = co_await bridge.mainGetApiServer();
  const QString id = co_await bridge.mainGetMyId();
  const QString uuid = co_await bridge.mainGetUuid();
  if (refreshing_) co_return;
  refreshing_ = true;
  HttpHeaders headers{{QStringLiteral("Content-Type"), QStringLiteral("application/json")},
                      {QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token}};
  const QJsonObject request{{QStringLiteral("id"), id}, {QStringLiteral("uuid"), uuid}};
  const QString body = QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact));
  const QUrl url(apiServer + QStringLiteral("/api/currentUser"));
  try {
    HttpEnvironment environment{bridge, clock_};
    std::optional<HttpHeaders> requestHeaders = headers;
    std::optional<QString> requestBody = body;
    const HttpResponse response = co_await http::post(environment, url, requestHeaders, requestBody);
    if (response.statusCode == 401 || response.statusCode == 400) {
      // The token is no longer good: the login is cleared.
      clearUser();
    } else {
      const QJsonDocument json = QJsonDocument::fromJson(decode_http_response(response).toUtf8());
      const QJsonObject answer = json.object();
      const QJsonValue error = answer.value(QStringLiteral("error"));
      if (!error.isUndefined() && !error.isNull()) {
        isServerError_ = true;
        fail(error.isString() ? error.toString() : error.toVariant().toString());
      } else if (!json.isObject()) {
        fail(QStringLiteral("invalid answer of the account server"));
      } else {
        applyUser(answer);
      }
    }
  } catch (const std::exception& error) {
    fail(QString::fromUtf8(error.what()));
  }
  refreshing_ = false;
}

}  // namespace marovane::ui
