#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include "base/ui_clock.h"
#include "utils/http_service/http_types.h"

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

// The core's reply to a request it carried out: {"body": text, "headers": {text: text},
// "status_code": integer}. Throws HttpServiceError "Failed to parse response.\n" followed by the
// reply's length and what is wrong with it (never its text) when it is anything else.
HttpResponse parseCoreHttpReply(const QString& reply);

// Polls the core for the reply to the request it started for this URL text: at once, then again
// 100 ms after every " " (still pending), without limit. Throws "The HTTP request failed" when
// the core reports a failure.
QCoro::Task<QString> pollForCoreHttpReply(bridge::MarovaneImpl& bridge, UiClock clock, QString url);

}  // namespace marovane::ui
