#include "ipc/channel/connection.h"

#include <string_view>


#include "ipc/data.h"
#include "ipc/data_codec.h"
#include "platform/peer_credentials.h"
#include "stream/deadline.h"

namespace marovane::ipc {

using vqx::stream::IoError;
using vqx::stream::IoErrorKind;
using vqx::stream::IoResult;
using vqx::stream::Status;

namespace {

IoError reset_by_peer() { return {IoErrorKind::ConnectionReset, kResetByPeer}; }

std::optional<Data> decode_frame(const vqx::ByteBuffer& frame) {
  const auto bytes = frame.bytes();
  return decode_data(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace

Connection::Connection(LocalSocket socket) : socket_(std::move(socket)) {
  codec_.set_max_packet_length(kMaxIpcFrameLength);
  // Writes are tried at once and waited for only when the socket is full (write_out).
  boost::system::error_code ignored;
  socket_.non_blocking(true, ignored);
}

asio::awaitable<Status> Connection::write_out() {
  while (!write_buffer_.empty()) {
    boost::system::error_code error;
    // The write is tried first and the wait for room comes only when the socket is full: once a
    // write to a peer that has gone failed, the reactor no longer tries writes at once but waits
    // for the socket to become writable, which a socket whose peer hung up never becomes again.
    const std::size_t written = socket_.write_some(asio::buffer(write_buffer_.data(), write_buffer_.size()), error);
    if (error == asio::error::would_block || error == asio::error::try_again) {
      co_await socket_.async_wait(LocalSocket::wait_write, asio::redirect_error(asio::use_awaitable, error));
      // An abandoned wait keeps the frame whole in the buffer for the next send.
      if (error == asio::error::operation_aborted) co_return vqx::stream::io_error_from(error);
      if (error) co_return close_after_failed_write(vqx::stream::io_error_from(error));
      continue;
    }
    if (error) co_return close_after_failed_write(vqx::stream::io_error_from(error));
    if (written == 0) co_return close_after_failed_write(IoError(IoErrorKind::WriteZero, kWriteZero));
    write_buffer_.advance(written);
  }
  co_return Status();
}

Status Connection::close_after_failed_write(IoError error) {
  // A peer that takes no reply takes no further one either: the connection ends here, so the
  // task that owns it ends at its next read instead of holding the descriptor.
  boost::system::error_code ignored;
  socket_.close(ignored);
  write_buffer_.clear();
  read_buffer_.clear();
  error_reported_ = true;
  return error;
}

asio::awaitable<Status> Connection::send(const Data& value) {
  // A value without a JSON form is refused here, before anything is written, so the sender
  // learns of it instead of the peer dropping an unreadable frame.
  auto encoded_value = try_encode_data(value);
  if (!encoded_value.ok()) co_return IoError(IoErrorKind::InvalidInput, encoded_value.error().message());
  const std::string json = std::move(encoded_value).value();
  if (write_buffer_.size() >= kConnectionBufferSize) {
    auto flushed = co_await write_out();
    if (!flushed.ok()) co_return flushed;
  }
  auto encoded = codec_.encode(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(json.data()), json.size()), write_buffer_);
  if (!encoded.ok()) co_return encoded;
  co_return co_await write_out();
}

asio::awaitable<IoResult<std::optional<Data>>> Connection::next() {
  if (error_reported_) {
    error_reported_ = false;
    may_hold_frame_ = false;
    co_return reset_by_peer();
  }
  for (;;) {
    if (may_hold_frame_) {
      auto frame = codec_.decode(read_buffer_);
      if (!frame.ok()) {
        // The stream cannot be framed past this point: drop what was read and close.
        boost::system::error_code ignored;
        socket_.close(ignored);
        read_buffer_.clear();
        error_reported_ = true;
        co_return std::move(frame).error();
      }
      if (frame.value()) co_return decode_frame(*frame.value());
      if (end_of_stream_) {
        if (!read_buffer_.empty() || codec_.awaiting_body()) {
          error_reported_ = true;
          co_return IoError(IoErrorKind::UnexpectedEof, kBytesRemaining);
        }
        may_hold_frame_ = false;
        co_return reset_by_peer();
      }
      may_hold_frame_ = false;
    }
    read_buffer_.reserve(1);
    const auto room = read_buffer_.spare();
    boost::system::error_code error;
    const std::size_t received = co_await socket_.async_read_some(asio::buffer(room.data(), room.size()),
                                                                  asio::redirect_error(asio::use_awaitable, error));
    if (error == asio::error::eof || (!error && received == 0)) {
      if (end_of_stream_) co_return reset_by_peer();
      end_of_stream_ = true;
    } else if (error == asio::error::operation_aborted) {
      // Abandoned by a deadline: nothing was lost and the next call carries on.
      co_return vqx::stream::io_error_from(error);
    } else if (error) {
      error_reported_ = true;
      co_return vqx::stream::io_error_from(error);
    } else {
      read_buffer_.commit(received);
      end_of_stream_ = false;
    }
    may_hold_frame_ = true;
  }
}

asio::awaitable<IoResult<std::optional<Data>>> Connection::next_timeout(std::uint64_t milliseconds) {
  auto deadline = vqx::stream::deadline_after(milliseconds);
  if (!deadline) deadline = std::chrono::steady_clock::now() + std::chrono::seconds(946'080'000);
  co_return co_await vqx::stream::run_until<std::optional<Data>>(
      deadline, [this] { socket_.cancel(); }, next());
}

std::optional<uid_t> Connection::peer_uid() const {
  return platform::peer_credentials(const_cast<LocalSocket&>(socket_).native_handle()).uid;
}

}  // namespace marovane::ipc
