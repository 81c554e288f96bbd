#include "common/server_config/server_config.h"

#include <QByteArray>
#include <algorithm>
#include <nlohmann/json.hpp>

namespace marovane::ui {

namespace {

QString reversed(const QString& text) {
  QString result = text;
  std::reverse(result.begin(), result.end());
  return result;
}

QString textField(const nlohmann::json& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end() || it->is_null()) return {};
  if (!it->is_string()) throw ServerConfigError(std::string("\"") + name + "\" is not a text");
  return QString::fromStdString(it->get<std::string>());
}

ServerConfig fromObject(const nlohmann::json& object) {
  return ServerConfig{textField(object, "host"), textField(object, "relay"), textField(object, "api"),
                      textField(object, "key")};
}

// The JSON object inside an exported text: reversed Base64 of either alphabet, padding optional.
nlohmann::json objectOfExportedText(const QString& text) {
  QByteArray base64 = reversed(text).toLatin1();
  base64.replace('-', '+').replace('_', '/');
  while (base64.size() % 4 != 0) base64.append('=');
  auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) throw ServerConfigError("not a server configuration text");
  QString json = QString::fromUtf8(*decoded);  // malformed sequences replaced
  auto object = nlohmann::json::parse(json.toStdString(), nullptr, false);
  if (!object.is_object()) throw ServerConfigError("not a server configuration text");
  return object;
}

}  // namespace

ServerConfig ServerConfig::trimmed(const QString& idServer, const QString& relayServer, const QString& apiServer,
                                   const QString& key) {
  return ServerConfig{idServer.trimmed(), relayServer.trimmed(), apiServer.trimmed(), key.trimmed()};
}

ServerConfig ServerConfig::fromOptions(const nlohmann::json& options) {
  auto option = [&options](const char* name) {
    auto it = options.find(name);
    return it != options.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
  };
  return ServerConfig{option("custom-rendezvous-server"), option("relay-server"), option("api-server"), option("key")};
}

ServerConfig ServerConfig::decode(const QString& text) {
  auto plain = nlohmann::json::parse(text.toStdString(), nullptr, false);
  if (plain.is_object()) return fromObject(plain);
  return fromObject(objectOfExportedText(text));
}

QString ServerConfig::encode() const {
  nlohmann::ordered_json object;
  object["host"] = idServer.trimmed().toStdString();
  object["relay"] = relayServer.trimmed().toStdString();
  object["api"] = apiServer.trimmed().toStdString();
  object["key"] = key.trimmed().toStdString();
  // UTF-8, which is what every reader decodes.
  QByteArray json = QByteArray::fromStdString(object.dump());
  return reversed(QString::fromLatin1(json.toBase64(QByteArray::Base64UrlEncoding)));
}

}  // namespace marovane::ui
