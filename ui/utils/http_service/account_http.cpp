#include "utils/http_service/account_http.h"

#include "consts/option_keys.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"

namespace marovane::ui {

using bridge::valueOrLog;

HttpHeaders getHttpHeaders(bridge::MarovaneImpl& bridge) {
  return HttpHeaders{
      {QStringLiteral("Authorization"),
       QStringLiteral("Bearer ") + valueOrLog(bridge.mainGetLocalOption(optionKey(keys::kAccessToken)), QString())}};
}

// Qt's UTF-8 decoding replaces malformed sequences and never fails, so there is no second way
// to fall back to.
QString decode_http_response(const HttpResponse& response) { return response.bodyText(); }

}  // namespace marovane::ui
