#include "utils/http_service/account_http.h"

#include "generated_bridge/marovane_impl.h"

namespace marovane::ui {

HttpHeaders getHttpHeaders(bridge::MarovaneImpl& bridge) {
  return HttpHeaders{{QStringLiteral("Authorization"),
                      QStringLiteral("Bearer ") + bridge.mainGetLocalOption(QStringLiteral("access_token"))}};
}

// Qt's UTF-8 decoding replaces malformed sequences and never fails, so there is no second way
// to fall back to.
QString decode_http_response(const HttpResponse& response) { return response.bodyText(); }

}  // namespace marovane::ui
