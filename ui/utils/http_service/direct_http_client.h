#pragma once

#include <qcoro/qcorotask.h>

#include <QUrl>
#include <chrono>
#include <optional>

#include "base/ui_clock.h"
#include "utils/http_service/http_types.h"

namespace marovane::ui {

// Sends one request with the UI's own HTTP client, not through any proxy. A request without a
// response after `timeout` fails with HttpTimeoutError; connection and protocol errors fail
// with HttpServiceError. An HTTP error status is a response, not a failure. The client is
// closed before the result or the failure goes to the caller.
QCoro::Task<HttpResponse> sendDirectHttpRequest(UiClock clock, QUrl url, HttpMethod method, HttpHeaders headers,
                                                std::optional<QString> body,
                                                std::chrono::milliseconds timeout = std::chrono::seconds(30));

}  // namespace marovane::ui
