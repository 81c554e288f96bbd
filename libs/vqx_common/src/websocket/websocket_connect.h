#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "config/config2.h"
#include "proxy/any_error.h"
#include "stream/asio.h"
#include "tls/tls_cache.h"
#include "websocket/websocket_connection.h"
#include "websocket/websocket_stream.h"

namespace vqx::websocket {

// One connection attempt to a ws:// or wss:// URL and the TLS choices it starts from.
struct WebSocketConnectRequest {
  std::optional<asio::ip::tcp::endpoint> local_address;  // binds the TCP connection to a proxy
  std::string url;
  std::optional<config::Socks5Server> proxy;  // none: direct
  std::uint64_t timeout_ms = 0;
  bool tls_type_known = false;
  tls::TlsType tls_type = tls::TlsType::PortableTls;
  std::optional<bool> accept_invalid;        // none: undecided
  std::optional<bool> entry_accept_invalid;  // what the cache said at the start; retries keep it
};

// An open WebSocket and the local end of its TCP connection (none through a proxy).
struct OpenWebSocket {
  std::unique_ptr<WebSocketConnection> connection;
  std::optional<asio::ip::tcp::endpoint> local_address;
};

// The WebSocket stream to `url`, through the proxy in force when one is set; each attempt gets
// `timeout_ms`, which is also the stream's send time-out. The TLS kind and whether invalid
// certificates are accepted start from what worked for the server before.
asio::awaitable<Result<std::unique_ptr<WebSocketStream>, proxy::AnyError>> connect_target_stream(
    std::string_view url, std::optional<asio::ip::tcp::endpoint> local_address, std::uint64_t timeout_ms);

// One attempt and the fallbacks that follow its failure; the choice that works is remembered.
asio::awaitable<Result<OpenWebSocket, proxy::AnyError>> websocket_connect(std::unique_ptr<WebSocketConnectRequest> request);

}  // namespace vqx::websocket
