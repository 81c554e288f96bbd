#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vqx::webrtc {

// One ICE server handed to the WebRTC stack.
struct IceServer {
  std::vector<std::string> urls;  // "scheme:host:port" each
  std::string username;           // TURN only; empty when none
  std::string credential;         // TURN only; empty when none

  bool operator==(const IceServer&) const = default;
};

// The built-in public STUN servers, "stun:host:port" each, in their fixed order: the default
// ICE servers of a peer connection, and the servers the public IPv6 probe asks.
const std::vector<std::string>& default_ice_servers();

// The entry that stands for the built-in servers in an ICE server list: all four URLs, no
// credentials.
IceServer builtin_stun_entry();

// The ICE servers of the option "ice-servers": a comma-separated list of stun:, stuns:, turn:
// and turns: URLs. Unusable entries are skipped (some with a warning); the built-in STUN entry
// goes first when no STUN server remains. Never fails.
std::vector<IceServer> parse_ice_servers(std::string_view option);

}  // namespace vqx::webrtc
