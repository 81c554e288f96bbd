#include "vqx_common/testing/websocket_server.h"

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

#include "tcp/socket_byte_stream.h"
#include "websocket/beast_connection.h"

namespace vqx::websocket::testing {
namespace {

namespace http = beast::http;
namespace ssl = asio::ssl;

template <class Next>
asio::awaitable<std::unique_ptr<WebSocketStream>> upgrade(std::unique_ptr<BeastConnection<Next>> connection,
                                                         const WebSocketServerOptions& options) {
  auto& socket = connection->socket();
  beast::flat_buffer buffer;
  http::request<http::string_body> request;
  boost::system::error_code error;
  co_await http::async_read(socket.next_layer(), buffer, request, asio::redirect_error(asio::use_awaitable, error));
  if (error) co_return nullptr;
  if (options.http_status) {
    http::response<http::string_body> response(static_cast<http::status>(*options.http_status), request.version());
    if (*options.http_status >= 300 && *options.http_status <= 399) response.set(http::field::location, "/elsewhere");
    response.prepare_payload();
    co_await http::async_write(socket.next_layer(), response, asio::redirect_error(asio::use_awaitable, error));
    co_return nullptr;
  }
  co_await socket.async_accept(request, asio::redirect_error(asio::use_awaitable, error));
  if (error) co_return nullptr;
  co_return std::make_unique<WebSocketStream>(std::move(connection), std::nullopt, 0);
}

}  // namespace

std::shared_ptr<ssl::context> server_tls_context(const std::string& certificate_file, const std::string& key_file) {
  auto context = std::make_shared<ssl::context>(ssl::context::tls_server);
  context->use_certificate_chain_file(certificate_file);
  context->use_private_key_file(key_file, ssl::context::pem);
  return context;
}

asio::awaitable<std::unique_ptr<WebSocketStream>> accept_websocket(asio::ip::tcp::socket socket,
                                                                   const WebSocketServerOptions& options) {
  const auto executor = socket.get_executor();
  auto bytes = std::make_unique<tcp::SocketByteStream>(std::move(socket));
  if (!options.tls) {
    co_return co_await upgrade(std::make_unique<BeastConnection<ByteStreamAdapter>>(nullptr, executor, std::move(bytes)),
                               options);
  }
  using Tls = ssl::stream<ByteStreamAdapter>;
  auto connection =
      std::make_unique<BeastConnection<Tls>>(options.tls, ByteStreamAdapter(executor, std::move(bytes)), *options.tls);
  boost::system::error_code error;
  co_await connection->socket().next_layer().async_handshake(ssl::stream_base::server,
                                                             asio::redirect_error(asio::use_awaitable, error));
  if (error) co_return nullptr;
  co_return co_await upgrade(std::move(connection), options);
}

}  // namespace vqx::websocket::testing
