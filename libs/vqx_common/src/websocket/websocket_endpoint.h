#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vqx::websocket {

// host:port split at its one colon, or [IPv6]:port at "]:" (the host keeps its brackets);
// none without a port above 0, for a bare IPv6 address, or with more than one separator.
std::optional<std::pair<std::string, std::int32_t>> parse_host_port(std::string_view text);

// The URL to dial for a host:port target when the option "allow-websocket" is "Y": an address
// goes to the server's own WebSocket port (2 or 3 above), a host name to the web front end's
// path "/ws/id" or "/ws/relay". Any target it cannot read comes back unchanged, so the caller
// falls back to TCP.
std::string websocket_endpoint(std::string_view target);

}  // namespace vqx::websocket
