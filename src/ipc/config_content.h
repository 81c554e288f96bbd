#pragma once

#include <optional>
#include <string>
#include <utility>

#include "config/config.h"
#include "config/config2.h"
#include "ipc/json/codec.h"

// The configuration records on the IPC channel: the pair of "SyncConfig", the proxy record of
// "Socks" and the proxy record with the "allow-websocket" value of "SocksWs".
//
// These records are read leniently, unlike the strict struct contents: an object by key or an
// array by position (missing trailing elements keep their defaults, more elements than fields
// are refused), every field defaulted, a repeated field refused. Values of the wrong kind give
// the field's default, except in `trusted_devices_v2` and `socks`, whose failures refuse the
// whole content. Read straight from the text, a wrong-kind array or object in place of a
// defaulted field is not skipped: the record then fails where a comma or its end should stand.
namespace marovane::ipc {

using Socks5Server = vqx::config::Socks5Server;
using SyncConfigPair = std::pair<vqx::config::Config, vqx::config::Config2>;
using SocksWsPair = std::pair<std::optional<Socks5Server>, std::string>;

}  // namespace marovane::ipc

namespace marovane::ipc::json {

template <>
struct Codec<vqx::config::Config> {
  static vqx::config::Config read(Reader& reader);
  static vqx::config::Config read(BufferedValue&& value);
  static void write(Writer& writer, const vqx::config::Config& value);
};

template <>
struct Codec<vqx::config::Config2> {
  static vqx::config::Config2 read(Reader& reader);
  static vqx::config::Config2 read(BufferedValue&& value);
  static void write(Writer& writer, const vqx::config::Config2& value);
};

template <>
struct Codec<vqx::config::Socks5Server> {
  static vqx::config::Socks5Server read(Reader& reader);
  static vqx::config::Socks5Server read(BufferedValue&& value);
  static void write(Writer& writer, const vqx::config::Socks5Server& value);
};

}  // namespace marovane::ipc::json
