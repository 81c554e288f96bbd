#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <utility>

#include <boost/asio/async_result.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/role.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include "stream/asio.h"
#include "tcp/byte_stream.h"

namespace vqx::websocket {

namespace asio = boost::asio;

// Lets Asio's TLS layer and the WebSocket library run over any tcp::ByteStream: the socket of a
// direct connection or what a proxy handshake left. Each operation is one coroutine step of the
// byte stream; cancel() abandons the ones in progress.
class ByteStreamAdapter {
 public:
  using executor_type = asio::any_io_executor;
  using lowest_layer_type = ByteStreamAdapter;

  ByteStreamAdapter(executor_type executor, std::unique_ptr<tcp::ByteStream> bytes)
      : executor_(std::move(executor)), bytes_(std::make_shared<Shared>(std::move(bytes))) {}

  executor_type get_executor() const { return executor_; }
  lowest_layer_type& lowest_layer() { return *this; }
  const lowest_layer_type& lowest_layer() const { return *this; }
  // Abandons the operations in progress and fails every later one: a deadline that has passed
  // must also stop the steps that were about to start.
  void cancel() {
    bytes_->cancelled = true;
    bytes_->stream->cancel();
  }

  template <class MutableBuffers, class Token>
  auto async_read_some(const MutableBuffers& buffers, Token&& token) {
    return asio::async_initiate<Token, void(boost::system::error_code, std::size_t)>(
        [bytes = bytes_, executor = executor_](auto handler, asio::mutable_buffer into) {
          asio::co_spawn(
              executor,
              [bytes, into]() -> asio::awaitable<Outcome> {
                if (bytes->cancelled) co_return Outcome{asio::error::operation_aborted, 0};
                if (into.size() == 0) co_return Outcome{};
                auto read = co_await bytes->stream->read_some(std::span(static_cast<std::uint8_t*>(into.data()), into.size()));
                if (!read) co_return Outcome{error_code_of(read.error()), 0};
                if (*read == 0) co_return Outcome{asio::error::eof, 0};
                co_return Outcome{{}, *read};
              },
              completion(std::move(handler)));
        },
        token, first_buffer<asio::mutable_buffer>(buffers));
  }

  template <class ConstBuffers, class Token>
  auto async_write_some(const ConstBuffers& buffers, Token&& token) {
    return asio::async_initiate<Token, void(boost::system::error_code, std::size_t)>(
        [bytes = bytes_, executor = executor_](auto handler, asio::const_buffer from) {
          asio::co_spawn(
              executor,
              [bytes, from]() -> asio::awaitable<Outcome> {
                if (bytes->cancelled) co_return Outcome{asio::error::operation_aborted, 0};
                if (from.size() == 0) co_return Outcome{};
                const std::span data(static_cast<const std::uint8_t*>(from.data()), from.size());
                auto written = co_await bytes->stream->write_some(data);
                if (!written) co_return Outcome{error_code_of(written.error()), 0};
                if (*written == 0) co_return Outcome{asio::error::broken_pipe, 0};
                // Layers above the socket (a proxy's buffer) hold bytes until flushed.
                auto flushed = co_await bytes->stream->flush();
                if (!flushed) co_return Outcome{error_code_of(flushed.error()), 0};
                co_return Outcome{{}, *written};
              },
              completion(std::move(handler)));
        },
        token, first_buffer<asio::const_buffer>(buffers));
  }

 private:
  struct Shared {
    explicit Shared(std::unique_ptr<tcp::ByteStream> bytes) : stream(std::move(bytes)) {}
    std::unique_ptr<tcp::ByteStream> stream;
    bool cancelled = false;
  };
  struct Outcome {
    boost::system::error_code error;
    std::size_t count = 0;
  };

  static boost::system::error_code error_code_of(const stream::IoError& error) {
    if (error.code()) return {error.code().value(), boost::system::system_category()};
    return asio::error::operation_aborted;
  }

  template <class Buffer, class Buffers>
  static Buffer first_buffer(const Buffers& buffers) {
    for (auto it = asio::buffer_sequence_begin(buffers); it != asio::buffer_sequence_end(buffers); ++it) {
      Buffer buffer(*it);
      if (buffer.size() != 0) return buffer;
    }
    return Buffer();
  }

  template <class Handler>
  static auto completion(Handler handler) {
    return [handler = std::move(handler)](std::exception_ptr, Outcome outcome) mutable {
      std::move(handler)(outcome.error, outcome.count);
    };
  }

  executor_type executor_;
  std::shared_ptr<Shared> bytes_;  // shared with the operations in flight and with copies
};

// How the WebSocket library drops the connection on a protocol failure: the byte stream closes
// when the adapter goes; until then nothing more is waited for.
inline void beast_close_socket(ByteStreamAdapter& stream) { stream.cancel(); }

// The WebSocket library's closing step for the adapter: nothing to shut down beyond dropping it.
inline void teardown(boost::beast::role_type, ByteStreamAdapter&, boost::system::error_code& error) { error = {}; }

template <class Handler>
void async_teardown(boost::beast::role_type, ByteStreamAdapter& stream, Handler&& handler) {
  asio::post(stream.get_executor(),
             [handler = std::forward<Handler>(handler)]() mutable { std::move(handler)(boost::system::error_code()); });
}

}  // namespace vqx::websocket
