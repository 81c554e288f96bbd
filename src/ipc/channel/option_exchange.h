#pragma once

#include <map>
#include <string>

#include "ipc/channel/connection.h"
#include "ipc/config_content.h"

// Options and proxy settings taken from the server that holds the user's configuration, over
// the user's main channel. Neither fails: without a trustworthy answer within a second the
// caller gets the values stored here.
namespace marovane::ipc {

inline constexpr std::uint64_t kExchangeTimeoutMs = 1000;

// The server's option map (stored here as well), else the merged local options.
asio::awaitable<std::map<std::string, std::string>> get_options_async();

// The server's proxy record and "allow-websocket" value (stored here as well), else the local
// ones.
asio::awaitable<SocksWsPair> get_socks_ws_async();

}  // namespace marovane::ipc
