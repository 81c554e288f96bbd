#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <optional>
#include <stdexcept>

namespace marovane::ui {

// The four methods of the account server's API, in this order; the lower-case member name is
// the method text the core takes.
enum class HttpMethod { get, post, put, delete_ };
QString methodName(HttpMethod method);

using HttpHeaders = QMap<QString, QString>;

// An HTTP response, the same from both routes.
struct HttpResponse {
  int statusCode = 0;
  std::optional<QString> reasonPhrase;  // only the direct route knows it
  HttpHeaders headers;
  QByteArray body;

  // The body as UTF-8 text, malformed bytes replaced.
  QString bodyText() const;
};

// The body of an account-server response as text: UTF-8 with malformed sequences replaced, so
// a bad byte never loses the rest of the answer.
QString decode_http_response(const HttpResponse& response);

// A request that failed: no reply from the core, a reply that is not the expected JSON, a
// connection or protocol error, or the time-out.
class HttpServiceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class HttpTimeoutError : public HttpServiceError {
 public:
  using HttpServiceError::HttpServiceError;
};

}  // namespace marovane::ui
