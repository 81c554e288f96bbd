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

}  // namespace marovane::ui
