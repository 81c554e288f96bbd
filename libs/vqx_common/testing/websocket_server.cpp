#include "vqx_common/testing/websocket_server.h"

#include <boost/asio/ssl/context.hpp>

#include "tcp/socket_byte_stream.h"

namespace vqx::websocket::testing {

namespace ssl = asio::ssl;

std::shared_ptr<ssl::context> server_tls_context(const std::string& certificate_file, const std::string& key_file) {
  auto context = std::make_shared<ssl::context>(ssl::context::tls_server);
  context->use_certificate_chain_file(certificate_file);
  context->use_private_key_file(key_file, ssl::context::pem);
  return context;
}

asio::awaitable<std::unique_ptr<BeastConnection>> accept_connection(asio::ip::tcp::socket socket,
                                                                    const WebSocketServerOptions& options) {
  const auto executor = socket.get_executor();
  auto bytes = std::make_unique<tcp::SocketByteStream>(std::move(socket));
  auto connection = options.tls ? BeastConnection::over_tls(options.tls, executor, std::move(bytes))
                                : BeastConnection::plain(executor, std::move(bytes));
  if (!co_await connection->tls_server_handshake()) co_return nullptr;
  if (!co_await connection->server_handshake(options.http_status)) co_return nullptr;
  co_return std::move(connection);
}

asio::awaitable<std::unique_ptr<WebSocketStream>> accept_websocket(asio::ip::tcp::socket socket,
                                                                   const WebSocketServerOptions& options) {
  auto connection = co_await accept_connection(std::move(socket), options);
  if (!connection) co_return nullptr;
  co_return std::make_unique<WebSocketStream>(std::move(connection), std::nullopt, 0);
}

}  // namespace vqx::websocket::testing
