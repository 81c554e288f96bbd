#pragma once

#include <memory>
#include <optional>
#include <string>

#include <boost/asio/ssl/context.hpp>

#include "stream/asio.h"
#include "websocket/beast_connection.h"
#include "websocket/websocket_stream.h"

namespace vqx::websocket::testing {

namespace asio = boost::asio;

// How a test server meets a WebSocket client.
struct WebSocketServerOptions {
  std::shared_ptr<asio::ssl::context> tls;  // TLS first when set
  std::optional<unsigned> http_status;      // answer the upgrade with this status instead
};

// A server-side TLS set-up with the certificate chain and key of the PEM files.
std::shared_ptr<asio::ssl::context> server_tls_context(const std::string& certificate_file, const std::string& key_file);

// The server side of one WebSocket over an accepted socket, any path: the connection after the
// upgrade, for a peer that scripts every message, or none when the upgrade was declined or failed.
asio::awaitable<std::unique_ptr<BeastConnection>> accept_connection(asio::ip::tcp::socket socket,
                                                                    const WebSocketServerOptions& options);

// The same as a transport stream: one frame per binary message.
asio::awaitable<std::unique_ptr<WebSocketStream>> accept_websocket(asio::ip::tcp::socket socket,
                                                                   const WebSocketServerOptions& options);

}  // namespace vqx::websocket::testing
