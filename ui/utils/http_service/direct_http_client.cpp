#include "utils/http_service/direct_http_client.h"

#include <qcoro/qcoronetworkreply.h>

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <memory>

namespace marovane::ui {

namespace {

struct ReplyDeleter {
  void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

QNetworkReply* send(QNetworkAccessManager& client, const QNetworkRequest& request, HttpMethod method,
                    const QByteArray& body) {
  switch (method) {
    case HttpMethod::get:
      return client.get(request);
    case HttpMethod::post:
      return client.post(request, body);
    case HttpMethod::put:
      return client.put(request, body);
    case HttpMethod::delete_:
      return client.sendCustomRequest(request, "DELETE", body);
  }
  throw HttpServiceError("Unsupported HTTP method");
}

HttpResponse responseOf(QNetworkReply& reply) {
  HttpResponse response;
  response.statusCode = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  QVariant reason = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute);
  if (reason.isValid()) response.reasonPhrase = QString::fromUtf8(reason.toByteArray());
  for (const auto& [name, value] : reply.rawHeaderPairs()) {
    response.headers.insert(QString::fromUtf8(name), QString::fromUtf8(value));
  }
  response.body = reply.readAll();
  return response;
}

}  // namespace

QCoro::Task<HttpResponse> sendDirectHttpRequest(UiClock clock, QUrl url, HttpMethod method, HttpHeaders headers,
                                                std::optional<QString> body, std::chrono::milliseconds timeout) {
  auto client = std::make_unique<QNetworkAccessManager>();
  client->setProxy(QNetworkProxy::NoProxy);
  QNetworkRequest request(url);
  for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
    // The client asks for the encodings it decodes itself; a body encoded at a caller's own
    // request would reach the caller undecoded.
    if (it.key().compare(QLatin1String("Accept-Encoding"), Qt::CaseInsensitive) == 0) continue;
    request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
  }

  std::unique_ptr<QNetworkReply, ReplyDeleter> reply(send(*client, request, method, body.value_or(QString()).toUtf8()));
  auto timedOut = std::make_shared<bool>(false);
  clock.later(timeout, [guard = QPointer<QNetworkReply>(reply.get()), timedOut] {
    if (guard && guard->isRunning()) {
      *timedOut = true;
      guard->abort();
    }
  });
  if (reply->isRunning()) co_await qCoro(reply.get()).waitForFinished();

  if (*timedOut) {
    throw HttpTimeoutError("The HTTP request timed out after " + std::to_string(timeout.count() / 1000) + " s");
  }
  if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
    throw HttpServiceError(reply->errorString().toStdString());
  }
  co_return responseOf(*reply);
}

}  // namespace marovane::ui
