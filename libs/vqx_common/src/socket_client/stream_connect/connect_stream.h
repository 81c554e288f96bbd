#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "socket_client/connect.h"

namespace vqx::socket_client {

// The three ways of opening a stream, each given the text to dial and the time-out, with no
// local address.
struct StreamConnectors {
  using Connect = std::function<asio::awaitable<ConnectResult>(std::string, std::uint64_t)>;
  Connect webrtc;     // a "webrtc://" endpoint
  Connect websocket;  // a ws:// or wss:// URL
  Connect tcp;        // anything else, through the proxy in force
};

// The product's connectors: the WebRTC set-up, connect_target_stream and connect_tcp.
StreamConnectors default_stream_connectors();

// Opens a stream to `target`, choosing the transport by the form of the text (letter case
// counts): "webrtc://" takes WebRTC; otherwise, once websocket_endpoint has turned it into a
// ws:// or wss:// URL, WebSocket; else framed TCP to the caller's own text. One attempt, no
// fallback to another transport.
asio::awaitable<ConnectResult> connect_stream(std::string_view target, std::uint64_t timeout_ms);
asio::awaitable<ConnectResult> connect_stream(std::string_view target, std::uint64_t timeout_ms,
                                              const StreamConnectors& connectors);

}  // namespace vqx::socket_client
