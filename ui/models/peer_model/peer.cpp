#include "models/peer_model/peer.h"

#include <stdexcept>

namespace marovane::ui {

namespace {

using Json = Peer::Json;

class FieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

QString text(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return {};
  if (!it->is_string()) throw FieldError(std::string("\"") + key + "\" is not a text");
  return QString::fromStdString(it->get<std::string>());
}

QStringList readTags(const Json& object) {
  const auto it = object.find("tags");
  if (it == object.end() || it->is_null()) return {};
  if (!it->is_array()) throw FieldError("\"tags\" is not a list");
  QStringList names;
  for (const Json& tag : *it) {
    if (!tag.is_string()) throw FieldError("a tag is not a text");
    names << QString::fromStdString(tag.get<std::string>());
  }
  return names;
}

std::optional<bool> readSameServer(const Json& object) {
  const auto it = object.find("same_server");
  if (it == object.end() || it->is_null()) return std::nullopt;
  if (!it->is_boolean()) throw FieldError("\"same_server\" is not a truth value");
  return it->get<bool>();
}

Json tagsJson(const QStringList& tags) {
  Json list = Json::array();
  for (const QString& tag : tags) list.push_back(tag.toStdString());
  return list;
}

}  // namespace

std::optional<Peer> Peer::fromJson(const Json& json, QString* error) {
  try {
    if (!json.is_object()) throw FieldError("a peer is not an object");
    Peer peer;
    peer.id = text(json, "id");
    peer.hash = text(json, "hash");
    peer.password = text(json, "password");
    peer.username = text(json, "username");
    peer.hostname = text(json, "hostname");
    peer.platform = text(json, "platform");
    peer.alias = text(json, "alias");
    peer.tags = readTags(json);
    const auto relay = json.find("forceAlwaysRelay");
    peer.forceAlwaysRelay = relay != json.end() && relay->is_string() && relay->get<std::string>() == "true";
    peer.rdpPort = text(json, "rdpPort");
    peer.rdpUsername = text(json, "rdpUsername");
    peer.loginName = text(json, "loginName");
    peer.deviceGroupName = text(json, "device_group_name");
    const auto note = json.find("note");
    if (note != json.end() && note->is_string()) peer.note = QString::fromStdString(note->get<std::string>());
    peer.sameServer = readSameServer(json);
    return peer;
  } catch (const std::exception& failure) {
    if (error != nullptr) *error = QString::fromUtf8(failure.what());
    return std::nullopt;
  }
}

Peer Peer::withId(const QString& id) {
  Peer peer;
  peer.id = id;
  return peer;
}

Json Peer::toJson() const {
  Json json = Json::object();
  json["id"] = id.toStdString();
  json["hash"] = hash.toStdString();
  json["password"] = password.toStdString();
  json["username"] = username.toStdString();
  json["hostname"] = hostname.toStdString();
  json["platform"] = platform.toStdString();
  json["alias"] = alias.toStdString();
  json["tags"] = tagsJson(tags);
  json["forceAlwaysRelay"] = forceAlwaysRelay ? "true" : "false";
  json["rdpPort"] = rdpPort.toStdString();
  json["rdpUsername"] = rdpUsername.toStdString();
  json["loginName"] = loginName.toStdString();
  json["device_group_name"] = deviceGroupName.toStdString();
  json["note"] = note.toStdString();
  json["same_server"] = sameServer ? Json(*sameServer) : Json(nullptr);
  return json;
}

Json Peer::toCustomJson(bool includingHash) const {
  Json json = Json::object();
  json["id"] = id.toStdString();
  json["username"] = username.toStdString();
  json["hostname"] = hostname.toStdString();
  json["platform"] = platform.toStdString();
  json["alias"] = alias.toStdString();
  json["tags"] = tagsJson(tags);
  if (includingHash) json["hash"] = hash.toStdString();
  return json;
}

Json Peer::toGroupCacheJson() const {
  Json json = Json::object();
  json["id"] = id.toStdString();
  json["username"] = username.toStdString();
  json["hostname"] = hostname.toStdString();
  json["platform"] = platform.toStdString();
  json["login_name"] = loginName.toStdString();
  json["device_group_name"] = deviceGroupName.toStdString();
  return json;
}

QList<Peer> decodePeers(const QString& text, QString* error) {
  if (text.isEmpty()) return {};
  const Json list = Json::parse(text.toStdString(), nullptr, false);
  if (list.is_discarded() || !list.is_array()) {
    if (error != nullptr) *error = list.is_discarded() ? QStringLiteral("the peers text is no JSON") : QStringLiteral("the peers text is no list");
    return {};
  }
  QList<Peer> peers;
  for (const Json& element : list) {
    std::optional<Peer> peer = Peer::fromJson(element, error);
    if (!peer) return {};
    peers.push_back(std::move(*peer));
  }
  return peers;
}

}  // namespace marovane::ui
