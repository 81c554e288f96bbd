#include "websocket/websocket_stream.h"

#include <boost/asio/steady_timer.hpp>

#include "log/log.h"
#include "stream/session_keys.h"

namespace vqx::websocket {
namespace {

using stream::IoError;
using stream::IoErrorKind;
using Received = stream::IoResult<std::optional<stream::Frame>>;

auto websocket_log() { return log::get("vqx_common::websocket"); }

}  // namespace

struct WebSocketStream::Reader {
  explicit Reader(std::unique_ptr<WebSocketConnection> open) : connection(std::move(open)) {}
  std::unique_ptr<WebSocketConnection> connection;
  bool reading = false;
  std::optional<Result<std::optional<Message>, LibraryError>> ready;
  asio::steady_timer* waiter = nullptr;  // the receive waiting for `ready`, if any
};

WebSocketStream::WebSocketStream(std::unique_ptr<WebSocketConnection> connection,
                                 std::optional<asio::ip::tcp::endpoint> local_address, std::uint64_t send_timeout_ms)
    : reader_(std::make_shared<Reader>(std::move(connection))),
      local_address_(local_address),
      send_timeout_ms_(send_timeout_ms) {}

WebSocketStream::~WebSocketStream() {
  // A read left running by a timed-out receive ends now; it holds the connection until then.
  reader_->waiter = nullptr;
  reader_->connection->cancel();
}

asio::awaitable<stream::Status> WebSocketStream::send(std::span<const std::uint8_t> payload) {
  if (!encryption_) co_return co_await send_bytes(payload);
  const auto record = encryption_->encrypt_record(payload);
  co_return co_await send_bytes(record.bytes());
}

asio::awaitable<stream::Status> WebSocketStream::send_bytes(std::span<const std::uint8_t> bytes) {
  WebSocketConnection& connection = *reader_->connection;
  auto write = [&]() -> asio::awaitable<stream::Status> {
    auto written = co_await connection.write_binary(bytes);
    if (!written) co_return IoError(IoErrorKind::Other, written.error().text);
    co_return stream::Status();
  };
  const auto deadline = send_timeout_ms_ == 0 ? std::nullopt : stream::deadline_after(send_timeout_ms_);
  co_return co_await stream::run_until(deadline, [&connection] { connection.cancel(); }, write());
}

asio::awaitable<Received> WebSocketStream::next(std::optional<stream::Deadline> deadline) {
  const auto executor = co_await asio::this_coro::executor;
  if (!deadline && !reader_->ready && !reader_->reading) {
    // Nothing to time: the read runs in this receive, without a timer of its own.
    auto reader = reader_;
    reader->reading = true;
    reader->ready.emplace(co_await reader->connection->read());
    reader->reading = false;
  }
  if (!reader_->ready && !reader_->reading) {
    // The read runs on its own, so that a receive that times out leaves it running for the next.
    reader_->reading = true;
    asio::co_spawn(
        executor,
        [reader = reader_]() -> asio::awaitable<void> {
          auto outcome = co_await reader->connection->read();
          reader->ready.emplace(std::move(outcome));
          reader->reading = false;
          if (reader->waiter != nullptr) reader->waiter->cancel();
        },
        asio::detached);
  }
  if (!reader_->ready) {
    asio::steady_timer timer(executor, deadline.value_or(stream::Deadline::max()));
    reader_->waiter = &timer;
    boost::system::error_code ignored;
    co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
    reader_->waiter = nullptr;
    if (!reader_->ready) co_return IoError::deadline_elapsed();
  }
  auto outcome = std::move(*reader_->ready);
  reader_->ready.reset();
  if (!outcome) {
    const std::string& text = outcome.error().text;
    websocket_log()->error("{}", text);
    co_return IoError(IoErrorKind::Other, "WebSocket protocol error: " + text);
  }
  if (!outcome->has_value()) co_return Received(std::nullopt);
  Message message = std::move(**outcome);
  if (message.text) {
    if (encryption_) {
      co_return IoError(IoErrorKind::InvalidData, "WebSocket text frame received after encryption was enabled");
    }
    co_return Received(std::move(message.bytes));
  }
  stream::Frame frame = std::move(message.bytes);
  // A record that does not open is dropped; the stream reads on at the next call.
  if (encryption_) {
    if (auto opened = encryption_->decrypt_record(frame); !opened) co_return std::move(opened).error();
  }
  co_return Received(std::move(frame));
}

stream::Status WebSocketStream::set_key(stream::SecretKey key, bool initiator,
                                        const stream::KeyExchangeTranscript& transcript) {
  return stream::install_session_keys(encryption_, std::move(key), initiator, transcript);
}

}  // namespace vqx::websocket
