#pragma once

#include <cstdint>
#include <string>
#include <tuple>

#include "ipc/json/record.h"

// The connection manager's view of a client connection: the contents of the `Data` variants
// "Login", "ChatMessage" and "SwitchPermission". Read strictly (see json/record.h); written
// with every key, in the order listed here.
namespace marovane::ipc::data {

struct Login {
  std::int32_t id = 0;  // number of the client connection
  bool is_file_transfer = false;
  bool is_view_camera = false;
  bool is_terminal = false;
  std::string peer_id;
  std::string name;
  std::string avatar;
  bool authorized = false;
  std::string port_forward;
  bool keyboard = false;
  bool clipboard = false;
  bool audio = false;
  bool file = false;
  bool file_transfer_enabled = false;
  bool restart = false;
  bool recording = false;
  bool block_input = false;
  bool privacy_mode = false;
  bool from_switch = false;

  friend bool operator==(const Login&, const Login&) = default;
};

struct ChatMessage {
  std::string text;

  friend bool operator==(const ChatMessage&, const ChatMessage&) = default;
};

struct SwitchPermission {
  std::string name;  // the permission
  bool enabled = false;

  friend bool operator==(const SwitchPermission&, const SwitchPermission&) = default;
};

}  // namespace marovane::ipc::data

namespace marovane::ipc::json {

template <>
struct RecordFields<data::Login> {
  using L = data::Login;
  static constexpr auto list = std::tuple{
      field("id", &L::id),
      field("is_file_transfer", &L::is_file_transfer),
      field("is_view_camera", &L::is_view_camera),
      field("is_terminal", &L::is_terminal),
      field("peer_id", &L::peer_id),
      field("name", &L::name),
      field("avatar", &L::avatar),
      field("authorized", &L::authorized),
      field("port_forward", &L::port_forward),
      field("keyboard", &L::keyboard),
      field("clipboard", &L::clipboard),
      field("audio", &L::audio),
      field("file", &L::file),
      field("file_transfer_enabled", &L::file_transfer_enabled),
      field("restart", &L::restart),
      field("recording", &L::recording),
      field("block_input", &L::block_input),
      field("privacy_mode", &L::privacy_mode),
      field("from_switch", &L::from_switch),
  };
};

template <>
struct RecordFields<data::ChatMessage> {
  static constexpr auto list = std::tuple{field("text", &data::ChatMessage::text)};
};

template <>
struct RecordFields<data::SwitchPermission> {
  static constexpr auto list = std::tuple{
      field("name", &data::SwitchPermission::name),
      field("enabled", &data::SwitchPermission::enabled),
  };
};

}  // namespace marovane::ipc::json
