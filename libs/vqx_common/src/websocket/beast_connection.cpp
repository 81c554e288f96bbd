#include "websocket/beast_connection.h"

#include <type_traits>

#include <boost/asio/ssl/error.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "tls/tls_byte_stream.h"
#include "websocket/byte_stream_adapter.h"

namespace vqx::websocket {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using Tls = ssl::stream<ByteStreamAdapter>;

// Whether the library's error only says that the peer or the connection has ended.
bool is_end_of_connection(const boost::system::error_code& error) {
  return error == beast::websocket::error::closed || error == asio::error::eof ||
         error == ssl::error::stream_truncated || error == asio::error::connection_reset;
}

using Written = Result<void, LibraryError>;

Written written(const boost::system::error_code& error) {
  if (error) return LibraryError{error, error.message()};
  return Written();
}

template <class Next>
class Connection final : public BeastConnection {
 public:
  static constexpr bool kTls = std::is_same_v<Next, Tls>;
  using Socket = beast::websocket::stream<Next>;

  template <class... Args>
  explicit Connection(std::shared_ptr<ssl::context> context, Args&&... args)
      : context_(std::move(context)), socket_(std::forward<Args>(args)...) {
    socket_.read_message_max(kMaxMessageLength);
    socket_.binary(true);
  }

  asio::awaitable<Result<std::optional<Message>, LibraryError>> read() override {
    beast::flat_buffer buffer;
    boost::system::error_code error;
    co_await socket_.async_read(buffer, asio::redirect_error(asio::use_awaitable, error));
    if (error) {
      if (is_end_of_connection(error)) co_return std::optional<Message>();
      if (error == beast::websocket::error::message_too_big) {
        co_return LibraryError{error, "message larger than " + std::to_string(kMaxMessageLength) + " bytes"};
      }
      co_return LibraryError{error, error.message()};
    }
    const auto data = buffer.cdata();
    Message message{socket_.got_text(),
                    ByteBuffer::copy_of(std::span(static_cast<const std::uint8_t*>(data.data()), data.size()))};
    co_return std::optional<Message>(std::move(message));
  }

  asio::awaitable<Written> write_binary(std::span<const std::uint8_t> bytes) override {
    boost::system::error_code error;
    co_await socket_.async_write(asio::buffer(bytes.data(), bytes.size()), asio::redirect_error(asio::use_awaitable, error));
    co_return written(error);
  }

  void cancel() override { beast::get_lowest_layer(socket_).cancel(); }

  asio::awaitable<HandshakeResult> tls_client_handshake(const std::string& server_name) override {
    if constexpr (kTls) {
      Tls& tls = socket_.next_layer();
      tls::set_server_name(tls.native_handle(), server_name);
      boost::system::error_code error;
      co_await tls.async_handshake(ssl::stream_base::client, asio::redirect_error(asio::use_awaitable, error));
      if (error) co_return HandshakeFailure{error, error.message(), tls::certificate_rejected(tls.native_handle())};
    }
    co_return HandshakeResult();
  }

  asio::awaitable<HandshakeResult> tls_server_handshake() override {
    if constexpr (kTls) {
      boost::system::error_code error;
      co_await socket_.next_layer().async_handshake(ssl::stream_base::server,
                                                    asio::redirect_error(asio::use_awaitable, error));
      if (error) co_return HandshakeFailure{error, error.message()};
    }
    co_return HandshakeResult();
  }

  asio::awaitable<HandshakeResult> client_handshake(const std::string& host, const std::string& target) override {
    socket_.set_option(beast::websocket::stream_base::decorator(
        [](beast::websocket::request_type& message) { message.set(http::field::connection, "Upgrade"); }));
    beast::websocket::response_type response;
    boost::system::error_code error;
    co_await socket_.async_handshake(response, host, target, asio::redirect_error(asio::use_awaitable, error));
    if (!error) co_return HandshakeResult();
    // Only a response that was read whole and declined carries a status worth naming; after a
    // read that failed the response holds no more than its defaults.
    if (error == beast::websocket::error::upgrade_declined) {
      const unsigned status = response.result_int();
      const std::string description = "HTTP error: " + std::to_string(status) + " " + std::string(response.reason());
      co_return HandshakeFailure{error, description, false, status >= 300 && status <= 399};
    }
    co_return HandshakeFailure{error, error.message()};
  }

  asio::awaitable<HandshakeResult> server_handshake(std::optional<unsigned> decline_status) override {
    beast::flat_buffer buffer;
    http::request<http::string_body> request;
    boost::system::error_code error;
    co_await http::async_read(socket_.next_layer(), buffer, request, asio::redirect_error(asio::use_awaitable, error));
    if (error) co_return HandshakeFailure{error, error.message()};
    if (decline_status) {
      http::response<http::string_body> response(static_cast<http::status>(*decline_status), request.version());
      if (*decline_status >= 300 && *decline_status <= 399) response.set(http::field::location, "/elsewhere");
      response.prepare_payload();
      co_await http::async_write(socket_.next_layer(), response, asio::redirect_error(asio::use_awaitable, error));
      co_return HandshakeFailure{beast::websocket::error::upgrade_declined, "declined"};
    }
    co_await socket_.async_accept(request, asio::redirect_error(asio::use_awaitable, error));
    if (error) co_return HandshakeFailure{error, error.message()};
    co_return HandshakeResult();
  }

  asio::awaitable<Written> write_text(std::string_view text) override {
    socket_.text(true);
    boost::system::error_code error;
    co_await socket_.async_write(asio::buffer(text.data(), text.size()), asio::redirect_error(asio::use_awaitable, error));
    socket_.binary(true);
    co_return written(error);
  }

  asio::awaitable<Written> write_control(Control control) override {
    boost::system::error_code error;
    switch (control) {
      case Control::Ping: co_await socket_.async_ping({}, asio::redirect_error(asio::use_awaitable, error)); break;
      case Control::Pong: co_await socket_.async_pong({}, asio::redirect_error(asio::use_awaitable, error)); break;
      case Control::Close:
        co_await socket_.async_close(beast::websocket::close_code::normal, asio::redirect_error(asio::use_awaitable, error));
        break;
    }
    co_return written(error);
  }

  asio::awaitable<Written> write_beneath(std::span<const std::uint8_t> bytes) override {
    boost::system::error_code error;
    co_await asio::async_write(socket_.next_layer(), asio::buffer(bytes.data(), bytes.size()),
                               asio::redirect_error(asio::use_awaitable, error));
    co_return written(error);
  }

 private:
  std::shared_ptr<ssl::context> context_;  // outlives the TLS session made from it
  Socket socket_;
};

}  // namespace

std::unique_ptr<BeastConnection> BeastConnection::plain(asio::any_io_executor executor,
                                                        std::unique_ptr<tcp::ByteStream> bytes) {
  return std::make_unique<Connection<ByteStreamAdapter>>(nullptr, std::move(executor), std::move(bytes));
}

std::unique_ptr<BeastConnection> BeastConnection::over_tls(std::shared_ptr<asio::ssl::context> context,
                                                           asio::any_io_executor executor,
                                                           std::unique_ptr<tcp::ByteStream> bytes) {
  ssl::context& borrowed = *context;
  return std::make_unique<Connection<Tls>>(std::move(context), ByteStreamAdapter(std::move(executor), std::move(bytes)),
                                           borrowed);
}

}  // namespace vqx::websocket
