#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace marovane::ui {

// The kind of an incoming connection.
enum class ClientType { remote, file, camera, portForward, terminal };
// "ClientType." followed by the member's name.
QString clientTypeText(ClientType type);

// One incoming connection as the core reports it. Each field is read from and written to the
// JSON key of the same name ("peer_id" for peerId, …); unreadCount is kept beside the record
// and never written.
struct Client {
  int id = 0;
  bool authorized = false;
  bool isFileTransfer = false;
  bool isViewCamera = false;
  bool isTerminal = false;
  QString portForward;
  QString name;
  QString avatar;
  QString peerId;
  bool keyboard = false;
  bool clipboard = false;
  bool audio = false;
  bool file = false;
  bool restart = false;
  bool recording = false;
  bool blockInput = false;
  bool privacyMode = false;
  bool disconnected = false;
  bool fromSwitch = false;
  bool inVoiceCall = false;
  bool incomingVoiceCall = false;

  // Chat messages and file-log entries of this client that the operator has not seen.
  int unreadCount = 0;

  ClientType type() const;
  // The permission of that name ("keyboard", "clipboard", "audio", "file", "restart",
  // "recording", "privacy_mode"); none for another name.
  std::optional<bool> permission(const QString& name) const;
  bool setPermission(const QString& name, bool enabled);

  // All 21 keys in the order of the record.
  nlohmann::ordered_json toJson() const;
  // Fails (with the reason in `error`) when a required key is missing or any key has the wrong
  // type; "avatar", "is_terminal" and "privacy_mode" may be missing (or null).
  static std::optional<Client> fromJson(const nlohmann::json& json, std::string* error = nullptr);
  // The same from the record's JSON text.
  static std::optional<Client> fromText(const std::string& text, std::string* error = nullptr);

  bool operator==(const Client&) const = default;
};

}  // namespace marovane::ui
