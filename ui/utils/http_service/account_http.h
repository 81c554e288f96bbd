#pragma once

#include <QString>

#include "utils/http_service/http_types.h"

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

// The headers of the logged-in account: "Authorization": "Bearer " + the local option
// "access_token" ("Bearer " alone when nobody is logged in). Callers add their own entries.
HttpHeaders getHttpHeaders(bridge::MarovaneImpl& bridge);

// The body of an account-server response as text: UTF-8 with malformed sequences replaced, so
// a bad byte never loses the rest of the answer.
QString decode_http_response(const HttpResponse& response);

}  // namespace marovane::ui
