#include "common/server_config/server_config_apply.h"

#include "common/translate/translate.h"
#include "consts/option_keys.h"
#include "generated_bridge/marovane_impl.h"

namespace marovane::ui {

namespace {

// Blanks around it and one trailing "/" go; a second "/" stays.
QString normalisedAddress(const QString& address) {
  QString result = address.trimmed();
  if (result.endsWith(QLatin1Char('/'))) result.chop(1);
  return result;
}

// Asks the core whether the address is usable; false (with the reason in the line) when not.
QCoro::Task<bool> serverAccepted(ServerConfigServices& services, QPointer<ServerErrorLines> errors,
                                 ServerErrorLines::Line line, QString address) {
  QString answer = co_await services.bridge.mainTestIfValidServer(address, true);
  QString shown = services.translate(answer);
  if (errors) errors->setLine(line, shown);
  co_return shown.isEmpty();
}

QCoro::Task<void> applyInBackground(ServerConfigServices services, std::optional<ServerFields> fields,
                                    QPointer<ServerErrorLines> errors, ServerConfig config) {
  bool stored = co_await setServerConfig(services, std::move(fields), errors, std::move(config));
  services.showToast(services.translate(stored ? QStringLiteral("Import server configuration successfully")
                                               : QStringLiteral("Invalid server configuration")));
}

}  // namespace

void ServerErrorLines::setLine(Line which, const QString& text) {
  if (lines_[which] == text) return;
  lines_[which] = text;
  Q_EMIT changed();
}

QCoro::Task<bool> setServerConfig(ServerConfigServices services, std::optional<ServerFields> fields,
                                  QPointer<ServerErrorLines> errors, ServerConfig config) {
  config.idServer = normalisedAddress(config.idServer);
  config.relayServer = normalisedAddress(config.relayServer);
  config.apiServer = normalisedAddress(config.apiServer);
  config.key = config.key.trimmed();

  if (fields) {
    const std::array<QString, 4> values{config.idServer, config.relayServer, config.apiServer, config.key};
    for (std::size_t i = 0; i < values.size(); ++i) {
      if ((*fields)[i]) (*fields)[i]->setText(values[i]);
    }
  }

  if (!config.idServer.isEmpty()) {
    const bool accepted = co_await serverAccepted(services, errors, ServerErrorLines::idServer, config.idServer);
    if (!accepted) co_return false;
  }
  if (!config.relayServer.isEmpty()) {
    const bool accepted = co_await serverAccepted(services, errors, ServerErrorLines::relayServer, config.relayServer);
    if (!accepted) co_return false;
  }
  if (!config.apiServer.isEmpty() && !config.apiServer.startsWith(QLatin1String("http://")) &&
      !config.apiServer.startsWith(QLatin1String("https://"))) {
    if (errors) {
      errors->setLine(ServerErrorLines::apiServer, services.translate(QStringLiteral("API Server")) +
                                                       QStringLiteral(": ") +
                                                       services.translate(QStringLiteral("invalid_http")));
    }
    co_return false;
  }

  QString oldApiServer = co_await services.bridge.mainGetApiServer();
  co_await services.bridge.mainSetOption(optionKey(keys::kCustomRendezvousServer), config.idServer);
  co_await services.bridge.mainSetOption(optionKey(keys::kRelayServer), config.relayServer);
  co_await services.bridge.mainSetOption(optionKey(keys::kApiServer), config.apiServer);
  co_await services.bridge.mainSetOption(optionKey(keys::kServerKey), config.key);
  QString newApiServer = co_await services.bridge.mainGetApiServer();

  // The account belongs to the old server: log it out there, not at the new one.
  if (!oldApiServer.isEmpty() && oldApiServer != newApiServer && services.userName && !services.userName().isEmpty() &&
      services.logOut) {
    services.logOut(oldApiServer);
  }
  co_return true;
}

std::optional<ServerConfig> importConfig(ServerConfigServices services, std::optional<ServerFields> fields,
                                         QPointer<ServerErrorLines> errors, std::optional<QString> text) {
  QString pasted = text.value_or(QString()).trimmed();
  if (pasted.isEmpty()) {
    services.showToast(services.translate(QStringLiteral("Clipboard is empty")));
    return std::nullopt;
  }
  ServerConfig config;
  try {
    config = ServerConfig::decode(pasted);
  } catch (const std::exception&) {
    services.showToast(services.translate(QStringLiteral("Invalid server configuration")));
    return std::nullopt;
  }
  if (config.idServer.isEmpty()) {
    services.showToast(services.translate(QStringLiteral("Invalid server configuration")));
    return config;
  }
  applyInBackground(services, std::move(fields), errors, config);
  return config;
}

}  // namespace marovane::ui
