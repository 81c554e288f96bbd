// The audit query: the GUID under which the session's audit server records this connection,
// fetched once per connection so that a note can be attached to it when the connection ends.

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <array>
#include <exception>

#include "common/options/option_helpers.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/session_model/ffi.h"
#include "models/session_model/ffi_model.h"
#include "utils/http_service/http_service.h"

namespace marovane::ui {

using bridge::awaitOrLog;
using bridge::valueOrLog;

namespace {

auto logger() { return vqx::log::get("App::ffi_model"); }

constexpr int kAttempts = 6;
// The waits after failed attempts 1 to 5, in seconds.
constexpr std::array<int, kAttempts - 1> kWaits{1, 1, 2, 2, 3};

int connTypeCode(ConnType type) {
  switch (type) {
    case ConnType::defaultConn:
      return 0;
    case ConnType::fileTransfer:
      return 1;
    case ConnType::portForward:
    case ConnType::rdp:
      return 2;
    case ConnType::viewCamera:
      return 3;
    case ConnType::terminal:
      return 4;
  }
  return 0;
}

QByteArray encoded(const QString& value) { return QUrl::toPercentEncoding(value); }

}  // namespace

QCoro::Task<void> FfiModel::queryAuditGuid(QString peerId) {
  std::weak_ptr<FFI> weak = parent_;
  try {
    auto ffi = weak.lock();
    if (!ffi) co_return;
    bridge::MarovaneImpl& impl = ffi->bridge();
    const bridge::SessionId sessionId = sessionId_;
    const UiClock clock = context_.clock();
    const int code = connTypeCode(ffi->connType);
    ffi.reset();
    const QString activeConn = QStringLiteral("conn/active");
    if (valueOrLog(impl.isDisableAccount(), false)) co_return;
    if (valueOrLog(impl.sessionGetAuditServerSync(sessionId, activeConn), QString()).isEmpty()) co_return;
    if (!OptionHelpers(impl).mainGetLocalBoolOptionSync(QStringLiteral("allow-ask-for-note"))) co_return;
    if (!valueOrLog(impl.sessionGetAuditGuid(sessionId), QString()).isEmpty()) {
      logger()->info("Get cached audit GUID");
      co_return;
    }
    const QString base = valueOrLog(impl.sessionGetAuditServerSync(sessionId, activeConn), QString());
    if (base.isEmpty()) co_return;
    const QString connSessionId = valueOrLog(impl.sessionGetConnSessionId(sessionId), QString());
    // The query values are encoded: a peer or connection ID must not reshape the URL.
    const QUrl url = QUrl::fromEncoded(base.toUtf8() + "?id=" + encoded(peerId) + "&session_id=" + encoded(connSessionId) +
                                       "&conn_type=" + QByteArray::number(code));
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
      if (weak.expired()) co_return;
      if (valueOrLog(impl.sessionGetConnSessionId(sessionId), QString()) != connSessionId) {
        logger()->info("connSessionId changed, stopping audit GUID query");
        co_return;
      }
      logger()->info("Querying audit GUID, attempt {}/{}", attempt, kAttempts);
      try {
        HttpHeaders headers;
        headers.insert(QStringLiteral("Authorization"),
                       QStringLiteral("Bearer ") + valueOrLog(impl.mainGetLocalOption(QStringLiteral("access_token")), QString()));
        headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
        // Named: GCC destroys a braced temporary inside a co_await expression twice.
        HttpEnvironment environment{impl, clock};
        const HttpResponse response = co_await http::get(std::move(environment), url, headers);
        if (response.statusCode != 200) {
          logger()->warn("Failed to query audit GUID. Status: {}, Body: {}", response.statusCode,
                         response.bodyText().toStdString());
          co_return;
        }
        QJsonParseError error{};
        const QJsonDocument body = QJsonDocument::fromJson("[" + response.body + "]", &error);
        if (error.error != QJsonParseError::NoError) throw std::runtime_error(error.errorString().toStdString());
        const QJsonValue guid = body.array().size() == 1 ? body.array().at(0) : QJsonValue();
        if (guid.isString() && !guid.toString().isEmpty()) {
          if (weak.expired()) co_return;
          co_await awaitOrLog(impl.sessionSetAuditGuid(sessionId, guid.toString()), "session_set_audit_guid");
          logger()->info("Successfully retrieved audit GUID");
          co_return;
        }
      } catch (const std::exception& e) {
        logger()->warn("Error querying audit GUID (attempt {}): {}", attempt, e.what());
      }
      if (attempt < kAttempts) co_await clock.sleep(std::chrono::seconds(kWaits[attempt - 1]));
    }
    logger()->warn("Failed to retrieve audit GUID after {} attempts", kAttempts);
  } catch (const std::exception& e) {
    logger()->warn("Error in _queryAuditGuid: {}", e.what());
  }
}

}  // namespace marovane::ui
