#pragma once

#include <qcoro/qcorotask.h>

#include <QUrl>
#include <optional>

#include "base/ui_clock.h"
#include "utils/http_service/http_types.h"

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

// What a window's HTTP requests need: its bridge and its clock.
struct HttpEnvironment {
  bridge::MarovaneImpl& bridge;
  UiClock clock;
};

// Sends the UI's requests to the account server. A request goes through the core (with the
// core's network stack, proxy and TLS) unless the local option "enable-ui-http-on-core" is "N"
// and no proxy is configured; then it goes directly with the UI's own client. Holds no state:
// make one per request.
class HttpService {
 public:
  explicit HttpService(HttpEnvironment environment);

  // Without headers the request carries only "Content-Type: application/json"; given headers
  // replace that entirely.
  QCoro::Task<HttpResponse> sendRequest(QUrl url, HttpMethod method, std::optional<HttpHeaders> headers = {},
                                        std::optional<QString> body = {});

 private:
  QCoro::Task<bool> goesThroughCore();
  QCoro::Task<HttpResponse> sendThroughCore(QUrl url, HttpMethod method, HttpHeaders headers,
                                            std::optional<QString> body);

  HttpEnvironment environment_;
};

// The routines that callers use; each makes a new HttpService.
namespace http {
QCoro::Task<HttpResponse> get(HttpEnvironment environment, QUrl url, std::optional<HttpHeaders> headers = {});
QCoro::Task<HttpResponse> post(HttpEnvironment environment, QUrl url, std::optional<HttpHeaders> headers = {},
                               std::optional<QString> body = {});
QCoro::Task<HttpResponse> put(HttpEnvironment environment, QUrl url, QString body, HttpHeaders headers);
QCoro::Task<HttpResponse> del(HttpEnvironment environment, QUrl url, QString body, HttpHeaders headers);
}  // namespace http

}  // namespace marovane::ui
