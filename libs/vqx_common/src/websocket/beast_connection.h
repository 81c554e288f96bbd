#pragma once

#include <boost/asio/ssl/error.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "tcp/framed_stream.h"
#include "websocket/byte_stream_adapter.h"
#include "websocket/websocket_connection.h"

namespace vqx::websocket {

namespace beast = boost::beast;

// The largest message a peer may send, as for a TCP frame: the protocol's records are far
// smaller, and the cap keeps a peer from making us buffer without bound.
inline constexpr std::size_t kMaxMessageLength = tcp::kMaxTcpFrameLength;

// Whether the library's error only says that the peer or the connection has ended.
inline bool is_end_of_connection(const boost::system::error_code& error) {
  return error == beast::websocket::error::closed || error == asio::error::eof ||
         error == asio::ssl::error::stream_truncated || error == asio::error::connection_reset;
}

// The WebSocket library's client connection over `Next`: the adapter, or TLS over it.
template <class Next>
class BeastConnection final : public WebSocketConnection {
 public:
  using Socket = beast::websocket::stream<Next>;

  // `keep_alive` holds what the layers beneath borrow (a TLS context) for as long as they live.
  template <class... Args>
  explicit BeastConnection(std::shared_ptr<void> keep_alive, Args&&... args)
      : keep_alive_(std::move(keep_alive)), socket_(std::forward<Args>(args)...) {
    socket_.read_message_max(kMaxMessageLength);
    socket_.binary(true);
  }

  Socket& socket() { return socket_; }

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

  asio::awaitable<Result<void, LibraryError>> write_binary(std::span<const std::uint8_t> bytes) override {
    boost::system::error_code error;
    co_await socket_.async_write(asio::buffer(bytes.data(), bytes.size()), asio::redirect_error(asio::use_awaitable, error));
    if (error) co_return LibraryError{error, error.message()};
    co_return Result<void, LibraryError>();
  }

  void cancel() override { beast::get_lowest_layer(socket_).cancel(); }

 private:
  std::shared_ptr<void> keep_alive_;
  Socket socket_;
};

}  // namespace vqx::websocket
