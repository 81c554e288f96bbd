#include "models/peer_info/cached_peer_data.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "log/log.h"

namespace marovane::ui {

namespace {

using Json = nlohmann::ordered_json;

auto logger() { return vqx::log::get("App::peer_info"); }

const Json& member(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end()) throw std::runtime_error(std::string("no \"") + key + "\"");
  return *it;
}

const Json& objectMember(const Json& object, const char* key) {
  const Json& value = member(object, key);
  if (!value.is_object()) throw std::runtime_error(std::string("\"") + key + "\" is not an object");
  return value;
}

bool boolMember(const Json& object, const char* key) {
  const Json& value = member(object, key);
  if (!value.is_boolean()) throw std::runtime_error(std::string("\"") + key + "\" is not a bool");
  return value.get<bool>();
}

CachedPeerData decode(const QString& text) {
  const Json json = Json::parse(text.toStdString());
  if (!json.is_object()) throw std::runtime_error("not an object");
  CachedPeerData data;
  objectMember(json, "updatePrivacyMode");
  data.peerInfo = objectMember(json, "peerInfo");
  data.lastCursorId = objectMember(json, "lastCursorId");
  for (const auto& [name, granted] : objectMember(json, "permissions").items()) {
    if (!granted.is_boolean()) throw std::runtime_error("permission \"" + name + "\" is not a bool");
    (*data.permissions)[QString::fromStdString(name)] = granted.get<bool>();
  }
  data.secure = boolMember(json, "secure");
  data.direct = boolMember(json, "direct");
  const Json& streamType = member(json, "streamType");
  if (!streamType.is_string()) throw std::runtime_error("\"streamType\" is not a text");
  data.streamType = QString::fromStdString(streamType.get<std::string>());
  return data;
}

}  // namespace

QString CachedPeerData::toString() const {
  Json permissionsJson = Json::object();
  if (permissions) {
    for (const auto& [name, granted] : *permissions) permissionsJson[name.toStdString()] = granted;
  }
  const Json json = {{"updatePrivacyMode", updatePrivacyMode},
                     {"peerInfo", peerInfo},
                     {"lastCursorId", lastCursorId},
                     {"permissions", std::move(permissionsJson)},
                     {"secure", secure},
                     {"direct", direct},
                     {"streamType", streamType.toStdString()}};
  return QString::fromStdString(json.dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::optional<CachedPeerData> CachedPeerData::fromString(const QString& text) {
  try {
    return decode(text);
  } catch (const std::exception& error) {
    logger()->warn("Failed to parse CachedPeerData: {}", error.what());
  }
  return std::nullopt;
}

}  // namespace marovane::ui
