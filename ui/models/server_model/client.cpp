#include "models/server_model/client.h"

#include <array>
#include <cstdint>
#include <limits>
#include <variant>

namespace marovane::ui {

namespace {

using Json = nlohmann::json;

enum class Presence { required, optional };

// One key of the record: its JSON name, the member it fills and whether it must be present.
struct Field {
  const char* key;
  std::variant<int Client::*, bool Client::*, QString Client::*> member;
  Presence presence;
};

// In the order of the record, which is also the order written.
const std::array<Field, 21> kFields = {{
    {"id", &Client::id, Presence::required},
    {"authorized", &Client::authorized, Presence::required},
    {"is_file_transfer", &Client::isFileTransfer, Presence::required},
    {"is_view_camera", &Client::isViewCamera, Presence::required},
    {"is_terminal", &Client::isTerminal, Presence::optional},
    {"port_forward", &Client::portForward, Presence::required},
    {"name", &Client::name, Presence::required},
    {"avatar", &Client::avatar, Presence::optional},
    {"peer_id", &Client::peerId, Presence::required},
    {"keyboard", &Client::keyboard, Presence::required},
    {"clipboard", &Client::clipboard, Presence::required},
    {"audio", &Client::audio, Presence::required},
    {"file", &Client::file, Presence::required},
    {"restart", &Client::restart, Presence::required},
    {"recording", &Client::recording, Presence::required},
    {"block_input", &Client::blockInput, Presence::required},
    {"privacy_mode", &Client::privacyMode, Presence::optional},
    {"disconnected", &Client::disconnected, Presence::required},
    {"from_switch", &Client::fromSwitch, Presence::required},
    {"in_voice_call", &Client::inVoiceCall, Presence::required},
    {"incoming_voice_call", &Client::incomingVoiceCall, Presence::required},
}};

// The permissions an operator can switch, by the name the core knows them by.
struct Permission {
  const char* name;
  bool Client::*member;
};
constexpr std::array<Permission, 7> kPermissions = {{
    {"keyboard", &Client::keyboard},
    {"clipboard", &Client::clipboard},
    {"audio", &Client::audio},
    {"file", &Client::file},
    {"restart", &Client::restart},
    {"recording", &Client::recording},
    {"privacy_mode", &Client::privacyMode},
}};

bool fail(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
  return false;
}

bool read(const Json& value, int Client::*member, Client& client) {
  if (!value.is_number_integer()) return false;
  const auto number = value.get<std::int64_t>();
  if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) return false;
  client.*member = int(number);
  return true;
}

bool read(const Json& value, bool Client::*member, Client& client) {
  if (!value.is_boolean()) return false;
  client.*member = value.get<bool>();
  return true;
}

bool read(const Json& value, QString Client::*member, Client& client) {
  if (!value.is_string()) return false;
  client.*member = QString::fromStdString(value.get<std::string>());
  return true;
}

const char* typeName(const Field& field) {
  if (std::holds_alternative<int Client::*>(field.member)) return "an integer";
  if (std::holds_alternative<bool Client::*>(field.member)) return "a bool";
  return "a string";
}

}  // namespace

QString clientTypeText(ClientType type) {
  switch (type) {
    case ClientType::remote:
      return QStringLiteral("ClientType.remote");
    case ClientType::file:
      return QStringLiteral("ClientType.file");
    case ClientType::camera:
      return QStringLiteral("ClientType.camera");
    case ClientType::portForward:
      return QStringLiteral("ClientType.portForward");
    case ClientType::terminal:
      return QStringLiteral("ClientType.terminal");
  }
  return {};
}

ClientType Client::type() const {
  if (isFileTransfer) return ClientType::file;
  if (isViewCamera) return ClientType::camera;
  if (isTerminal) return ClientType::terminal;
  if (!portForward.isEmpty()) return ClientType::portForward;
  return ClientType::remote;
}

std::optional<bool> Client::permission(const QString& name) const {
  for (const Permission& permission : kPermissions) {
    if (name == QLatin1String(permission.name)) return this->*permission.member;
  }
  return std::nullopt;
}

bool Client::setPermission(const QString& name, bool enabled) {
  for (const Permission& permission : kPermissions) {
    if (name != QLatin1String(permission.name)) continue;
    this->*permission.member = enabled;
    return true;
  }
  return false;
}

nlohmann::ordered_json Client::toJson() const {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  for (const Field& field : kFields) {
    std::visit(
        [&](auto member) {
          const auto& value = this->*member;
          if constexpr (std::is_same_v<std::decay_t<decltype(value)>, QString>) {
            json[field.key] = value.toStdString();
          } else {
            json[field.key] = value;
          }
        },
        field.member);
  }
  return json;
}

std::optional<Client> Client::fromJson(const nlohmann::json& json, std::string* error) {
  if (!json.is_object()) {
    fail(error, "a client is not a JSON object");
    return std::nullopt;
  }
  Client client;
  for (const Field& field : kFields) {
    const auto it = json.find(field.key);
    if (it == json.end() || it->is_null()) {
      if (field.presence == Presence::optional) continue;
      fail(error, std::string("missing \"") + field.key + "\"");
      return std::nullopt;
    }
    const bool ok = std::visit([&](auto member) { return read(*it, member, client); }, field.member);
    if (!ok) {
      fail(error, std::string("\"") + field.key + "\" is not " + typeName(field));
      return std::nullopt;
    }
  }
  return client;
}

std::optional<Client> Client::fromText(const std::string& text, std::string* error) {
  const Json json = Json::parse(text, nullptr, false);
  if (json.is_discarded()) {
    fail(error, "not valid JSON");
    return std::nullopt;
  }
  return fromJson(json, error);
}

}  // namespace marovane::ui
