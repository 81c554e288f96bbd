#pragma once

// Log targets under which the layers around outside libraries forward those libraries' own
// diagnostics. The default level filter holds them back, so a wrapper that forwards
// a library's messages must use the target of its kind.
namespace vqx::log::library_targets {

inline constexpr const char* kHttpClient = "http_client";
inline constexpr const char* kHttpConnection = "http_util";
inline constexpr const char* kPortableTls = "portable_tls";
inline constexpr const char* kWebRtc = "webrtc";  // prefix of every part of the WebRTC stack
inline constexpr const char* kWebRtcIceAgentInternals = "webrtc::ice::agent_internal";
inline constexpr const char* kWebRtcPeerConnection = "webrtc::peer_connection";
inline constexpr const char* kWaylandToolkit = "wayland_client";

}  // namespace vqx::log::library_targets
