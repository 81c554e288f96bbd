#include "utils/http_service/http_service.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include "base/option_truth.h"
#include "consts/option_keys.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "utils/http_service/core_http_reply.h"
#include "utils/http_service/direct_http_client.h"

namespace marovane::ui {

using bridge::valueOrLog;

namespace {

QString headersJson(const HttpHeaders& headers) {
  QJsonObject object;
  for (auto it = headers.cbegin(); it != headers.cend(); ++it) object.insert(it.key(), it.value());
  return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The text under which the core carries one request to `url`: the URL with this request's own
// handle as its fragment.
QString coreRequestText(QUrl url) {
  url.setFragment(QUuid::createUuid().toString(QUuid::WithoutBraces));
  return url.toString(QUrl::FullyEncoded);
}

}  // namespace

HttpService::HttpService(HttpEnvironment environment) : environment_(std::move(environment)) {}

QCoro::Task<HttpResponse> HttpService::sendRequest(QUrl url, HttpMethod method, std::optional<HttpHeaders> headers,
                                                   std::optional<QString> body) {
  HttpHeaders effective =
      headers ? *headers : HttpHeaders{{QStringLiteral("Content-Type"), QStringLiteral("application/json")}};
  const bool throughCore = co_await goesThroughCore();
  if (throughCore) {
    co_return co_await sendThroughCore(std::move(url), method, std::move(effective), std::move(body));
  }
  co_return co_await sendDirectHttpRequest(environment_.clock, std::move(url), method, std::move(effective),
                                           std::move(body));
}

QCoro::Task<bool> HttpService::goesThroughCore() {
  const QString key = optionKey(keys::kEnableUiHttpOnCore);
  if (option2bool(key, valueOrLog(environment_.bridge.mainGetLocalOption(key), QString()))) co_return true;
  // Only the core knows how to reach a configured proxy.
  co_return co_await environment_.bridge.mainGetProxyStatus();
}

QCoro::Task<HttpResponse> HttpService::sendThroughCore(QUrl url, HttpMethod method, HttpHeaders headers,
                                                       std::optional<QString> body) {
  // The core finds a pending reply by the URL text it was given, and two requests to one URL
  // (an address-book edit beside the recent-session sync, a GET and a POST of one path) are often
  // in flight together. Each request's text carries a handle of its own as the fragment, which is
  // never sent to the server, so every poll finds its own request's reply.
  const QString urlText = coreRequestText(url);
  co_await environment_.bridge.mainHttpRequest(urlText, methodName(method), body, headersJson(headers));
  QString reply = co_await pollForCoreHttpReply(environment_.bridge, environment_.clock, urlText);
  co_return parseCoreHttpReply(reply);
}

namespace http {

QCoro::Task<HttpResponse> get(HttpEnvironment environment, QUrl url, std::optional<HttpHeaders> headers) {
  co_return co_await HttpService(environment).sendRequest(std::move(url), HttpMethod::get, std::move(headers));
}

QCoro::Task<HttpResponse> post(HttpEnvironment environment, QUrl url, std::optional<HttpHeaders> headers,
                               std::optional<QString> body) {
  co_return co_await HttpService(environment)
      .sendRequest(std::move(url), HttpMethod::post, std::move(headers), std::move(body));
}

QCoro::Task<HttpResponse> put(HttpEnvironment environment, QUrl url, QString body, HttpHeaders headers) {
  co_return co_await HttpService(environment)
      .sendRequest(std::move(url), HttpMethod::put, std::move(headers), std::move(body));
}

QCoro::Task<HttpResponse> del(HttpEnvironment environment, QUrl url, QString body, HttpHeaders headers) {
  co_return co_await HttpService(environment)
      .sendRequest(std::move(url), HttpMethod::delete_, std::move(headers), std::move(body));
}

}  // namespace http

}  // namespace marovane::ui
