#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <utility>

#include <boost/asio/async_result.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/role.hpp>

#include "stream/asio.h"
#include "tcp/byte_stream.h"

namespace vqx::websocket {

namespace asio = boost::asio;

// Lets Asio's TLS layer and the WebSocket library run over any tcp::ByteStream: the socket of a
// direct connection or what a proxy handshake left. Each operation is one coroutine step of the
// byte stream; cancel() ends the stream.
//
// The libraries call the two operations with a new handler type for every composed operation
// they run. Only the small step that wraps the handler is made per type; the coroutine that does
// the work is compiled once, in byte_stream_adapter.cpp.
class ByteStreamAdapter {
 public:
  using executor_type = asio::any_io_executor;
  using lowest_layer_type = ByteStreamAdapter;

  ByteStreamAdapter(executor_type executor, std::unique_ptr<tcp::ByteStream> bytes);

  executor_type get_executor() const { return executor_; }
  lowest_layer_type& lowest_layer() { return *this; }
  const lowest_layer_type& lowest_layer() const { return *this; }
  // Ends the operations in progress and fails every later one: a deadline that has passed must
  // also stop the steps that were about to start, and a peer that always has bytes ready must
  // not keep a read going.
  void cancel();

  // A handler of the libraries behind one type; called once with the outcome of the operation.
  class Completion {
   public:
    template <class Handler>
    explicit Completion(Handler handler) : call_(std::make_unique<Holder<Handler>>(std::move(handler))) {}
    void operator()(boost::system::error_code error, std::size_t count) {
      auto call = std::move(call_);
      call->invoke(error, count);
    }

   private:
    struct Call {
      virtual ~Call() = default;
      virtual void invoke(boost::system::error_code error, std::size_t count) = 0;
    };
    template <class Handler>
    struct Holder final : Call {
      explicit Holder(Handler h) : handler(std::move(h)) {}
      void invoke(boost::system::error_code error, std::size_t count) override {
        Handler local = std::move(handler);
        std::move(local)(error, count);
      }
      Handler handler;
    };
    std::unique_ptr<Call> call_;
  };

  // At most this many buffers of a gather sequence go out in one write; the rest wait for the
  // next, as a partial write allows.
  static constexpr std::size_t kMaxGather = 16;
  using Gather = std::array<asio::const_buffer, kMaxGather>;

  template <class MutableBuffers, class Token>
  auto async_read_some(const MutableBuffers& buffers, Token&& token) {
    return asio::async_initiate<Token, void(boost::system::error_code, std::size_t)>(
        [bytes = bytes_, executor = executor_](auto handler, asio::mutable_buffer into) {
          start_read(bytes, executor, into, Completion(std::move(handler)));
        },
        token, first_buffer(buffers));
  }

  // Writes as much of the whole sequence as the stream takes in one call: a message's header
  // and body, or the lines of a handshake, leave in one send instead of one per buffer.
  template <class ConstBuffers, class Token>
  auto async_write_some(const ConstBuffers& buffers, Token&& token) {
    auto [from, count] = gather(buffers);
    return asio::async_initiate<Token, void(boost::system::error_code, std::size_t)>(
        [bytes = bytes_, executor = executor_](auto handler, const Gather& parts, std::size_t parts_count) {
          start_write(bytes, executor, parts, parts_count, Completion(std::move(handler)));
        },
        token, from, count);
  }

 private:
  struct Shared;

  static void start_read(std::shared_ptr<Shared> bytes, executor_type executor, asio::mutable_buffer into,
                         Completion done);
  static void start_write(std::shared_ptr<Shared> bytes, executor_type executor, const Gather& parts,
                          std::size_t count, Completion done);

  template <class Buffers>
  static asio::mutable_buffer first_buffer(const Buffers& buffers) {
    for (auto it = asio::buffer_sequence_begin(buffers); it != asio::buffer_sequence_end(buffers); ++it) {
      asio::mutable_buffer buffer(*it);
      if (buffer.size() != 0) return buffer;
    }
    return asio::mutable_buffer();
  }

  template <class Buffers>
  static std::pair<Gather, std::size_t> gather(const Buffers& buffers) {
    std::pair<Gather, std::size_t> out{};
    for (auto it = asio::buffer_sequence_begin(buffers);
         it != asio::buffer_sequence_end(buffers) && out.second < kMaxGather; ++it) {
      asio::const_buffer buffer(*it);
      if (buffer.size() != 0) out.first[out.second++] = buffer;
    }
    return out;
  }

  executor_type executor_;
  std::shared_ptr<Shared> bytes_;  // shared with the operations in flight and with copies
};

// How the WebSocket library drops the connection on a protocol failure: the byte stream ends.
inline void beast_close_socket(ByteStreamAdapter& stream) { stream.cancel(); }

// The WebSocket library's closing step for the adapter: nothing to shut down beyond dropping it.
inline void teardown(boost::beast::role_type, ByteStreamAdapter&, boost::system::error_code& error) { error = {}; }

template <class Handler>
void async_teardown(boost::beast::role_type, ByteStreamAdapter& stream, Handler&& handler) {
  asio::post(stream.get_executor(),
             [handler = std::forward<Handler>(handler)]() mutable { std::move(handler)(boost::system::error_code()); });
}

}  // namespace vqx::websocket
