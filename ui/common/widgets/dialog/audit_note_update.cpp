#include "common/widgets/dialog/audit_note_update.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <exception>

#include "utils/event_loop/clock_timeout.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "utils/http_service/account_http.h"
#include "utils/http_service/http_service.h"

namespace marovane::ui {

namespace {

auto logger() { return vqx::log::get("App::audit_note"); }

// An error's first line: a reply that could not be read follows on the next ones.
std::string firstLine(const char* text) {
  const std::string all(text);
  return all.substr(0, all.find('\n'));
}

}  // namespace

QCoro::Task<void> updateAuditNoteByGuid(bridge::MarovaneImpl& bridge, UiClock clock, QString guid, QString note) {
  try {
    logger()->info("Updating audit note for GUID: {}, note length: {}", guid.toStdString(), note.size());
    const QString api = co_await bridge.mainGetApiServer();
    if (api.isEmpty()) {
      logger()->warn("API server is empty, cannot update audit note");
      co_return;
    }
    HttpHeaders headers = getHttpHeaders(bridge);
    headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    const QJsonObject body{{QStringLiteral("guid"), guid}, {QStringLiteral("note"), note}};
    const QString text = QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
    // Named: GCC destroys a braced temporary inside a co_await expression twice.
    HttpEnvironment environment{bridge, clock};
    const HttpResponse response =
        co_await http::put(std::move(environment), QUrl(api + QStringLiteral("/api/audit")), text, headers);
    if (response.statusCode == 200) {
      logger()->info("Successfully updated audit note for GUID: {}", guid.toStdString());
    } else {
      logger()->warn("Failed to update audit note. Status: {}, body of {} bytes", response.statusCode, response.body.size());
    }
  } catch (const std::exception& error) {
    logger()->warn("Error updating audit note: {}", firstLine(error.what()));
  }
}

QCoro::Task<void> updateAuditNoteWithinLimit(bridge::MarovaneImpl& bridge, UiClock clock, QString guid, QString note) {
  try {
    QCoro::Task<void> update = updateAuditNoteByGuid(bridge, clock, std::move(guid), std::move(note));
    co_await withTimeout(clock, std::move(update), kAuditNoteUpdateLimit, "updateAuditNoteByGuid timeout after 6s");
  } catch (const ClockTimeoutError& timeout) {
    logger()->warn("{}", timeout.what());
  }
}

}  // namespace marovane::ui
