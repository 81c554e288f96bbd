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

}  // namespace marovane::ui
