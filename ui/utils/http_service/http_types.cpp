#include "utils/http_service/http_types.h"

namespace marovane::ui {

QString methodName(HttpMethod method) {
  switch (method) {
    case HttpMethod::get:
      return QStringLiteral("get");
    case HttpMethod::post:
      return QStringLiteral("post");
    case HttpMethod::put:
      return QStringLiteral("put");
    case HttpMethod::delete_:
      return QStringLiteral("delete");
  }
  throw HttpServiceError("Unsupported HTTP method");
}

QString HttpResponse::bodyText() const { return QString::fromUtf8(body); }

// Qt's UTF-8 decoding replaces malformed sequences and never fails, so there is no second way
// to fall back to.
QString decode_http_response(const HttpResponse& response) { return response.bodyText(); }

}  // namespace marovane::ui
