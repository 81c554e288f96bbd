#include "utils/http_service/direct_http_client.h"

#include <memory>

#include "utils/http_service/network_transfer.h"

namespace marovane::ui {

namespace {

QByteArray verbOf(HttpMethod method) {
  switch (method) {
    case HttpMethod::get:
      return "GET";
    case HttpMethod::post:
      return "POST";
    case HttpMethod::put:
      return "PUT";
    case HttpMethod::delete_:
      return "DELETE";
  }
  throw HttpServiceError("Unsupported HTTP method");
}

HttpResponse responseOf(NetworkTransfer& transfer) {
  HttpResponse response;
  response.statusCode = transfer.statusCode().value_or(0);
  if (auto reason = transfer.reasonPhrase()) response.reasonPhrase = QString::fromUtf8(*reason);
  for (const auto& [name, value] : transfer.headers()) {
    response.headers.insert(QString::fromUtf8(name), QString::fromUtf8(value));
  }
  response.body = transfer.readBody();
  return response;
}

}  // namespace

QCoro::Task<HttpResponse> sendDirectHttpRequest(UiClock clock, QUrl url, HttpMethod method, HttpHeaders headers,
                                                std::optional<QString> body, std::chrono::milliseconds timeout) {
  NetworkRequest request{verbOf(method), url, {}, body.value_or(QString()).toUtf8(), true};
  for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
    // The client asks for the encodings it decodes itself; a body encoded at a caller's own
    // request would reach the caller undecoded.
    if (it.key().compare(QLatin1String("Accept-Encoding"), Qt::CaseInsensitive) == 0) continue;
    request.headers.append({it.key().toUtf8(), it.value().toUtf8()});
  }

  std::shared_ptr<NetworkTransfer> transfer = startNetworkTransfer(request);
  if (!transfer) throw HttpServiceError(networkModuleError().toStdString());
  auto timedOut = std::make_shared<bool>(false);
  clock.later(timeout, [weak = std::weak_ptr<NetworkTransfer>(transfer), timedOut] {
    // Held while it aborts: the request's end resumes this coroutine, which lets go of it.
    if (auto running = weak.lock(); running && running->running()) {
      *timedOut = true;
      running->abort();
    }
  });
  co_await TransferFinished{*transfer};

  if (*timedOut) {
    throw HttpTimeoutError("The HTTP request timed out after " + std::to_string(timeout.count() / 1000) + " s");
  }
  if (!transfer->statusCode()) throw HttpServiceError(transfer->errorText().toStdString());
  co_return responseOf(*transfer);
}

}  // namespace marovane::ui
