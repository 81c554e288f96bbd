#include "tcp/framed_stream.h"

#include "bytes_codec/sealed_frame.h"
#include "tcp/socket_byte_stream.h"

namespace vqx::tcp {
namespace {

constexpr std::size_t kBufferCapacity = 8 * 1024;
// Below this much free room a read first makes more, so that a backlog of small frames is not
// read a few bytes at a time.
constexpr std::size_t kMinReadRoom = 4 * 1024;

}  // namespace

FramedStream::FramedStream(std::unique_ptr<ByteStream> bytes, std::optional<asio::ip::tcp::endpoint> local_address)
    : bytes_(std::move(bytes)), local_address_(local_address), receive_(kBufferCapacity), send_(kBufferCapacity) {
  codec_.set_max_packet_length(kMaxTcpFrameLength);
}

std::unique_ptr<FramedStream> FramedStream::over_socket(asio::ip::tcp::socket socket) {
  boost::system::error_code error;
  const auto local = socket.local_endpoint(error);
  std::optional<asio::ip::tcp::endpoint> local_address;
  if (!error) local_address = local;
  return std::make_unique<FramedStream>(std::make_unique<SocketByteStream>(std::move(socket)), local_address);
}

asio::awaitable<stream::Status> FramedStream::send(std::span<const std::uint8_t> payload) {
  if (!encryption_) co_return co_await send_bytes(payload);
  const std::size_t record_length = payload.size() + stream::kRecordOverhead;
  if (send_.size() >= kBufferCapacity || record_length > bytes_codec::kMaxFramePayload) {
    // Leftovers of a timed-out send go out before this frame is framed, and an oversized record
    // fails in the codec; both keep the slower path that seals into a record of its own.
    const auto record = encryption_->encrypt_record(payload);
    co_return co_await send_bytes(record.bytes());
  }
  // Sealed straight into the send buffer behind the frame's prefix: the payload is copied once,
  // by the cipher, on its way to the socket.
  bytes_codec::append_sealed_frame(codec_, *encryption_, payload, send_);
  co_return co_await stream::run_until(send_deadline(), [this] { bytes_->cancel(); }, write_out());
}

asio::awaitable<stream::Status> FramedStream::send_bytes(std::span<const std::uint8_t> bytes) {
  // What was written before a time-out is gone from the send buffer; the rest of the frame
  // stays there and goes out ahead of the next one, so the peer's framing stays intact.
  co_return co_await stream::run_until(send_deadline(), [this] { bytes_->cancel(); }, write_frame(bytes));
}

std::optional<stream::Deadline> FramedStream::send_deadline() const {
  if (send_timeout_ms_ == 0) return std::nullopt;
  return stream::deadline_after(send_timeout_ms_);
}

asio::awaitable<stream::Status> FramedStream::write_frame(std::span<const std::uint8_t> bytes) {
  if (send_.size() >= kBufferCapacity) {
    if (auto written = co_await write_pending(); !written) co_return written;
  }
  if (auto encoded = codec_.encode(bytes, send_); !encoded) co_return encoded;
  co_return co_await write_out();
}

asio::awaitable<stream::Status> FramedStream::write_out() {
  if (auto written = co_await write_pending(); !written) co_return written;
  co_return co_await bytes_->flush();
}

asio::awaitable<stream::Status> FramedStream::write_pending() {
  while (!send_.empty()) {
    auto written = co_await bytes_->write_some(send_.bytes());
    if (!written) co_return std::move(written).error();
    if (*written == 0) {
      co_return stream::IoError(stream::IoErrorKind::WriteZero, "failed to write frame to transport");
    }
    send_.advance(*written);
  }
  co_return stream::Status();
}

asio::awaitable<stream::IoResult<std::optional<stream::Frame>>> FramedStream::next(
    std::optional<stream::Deadline> deadline) {
  using Received = stream::IoResult<std::optional<stream::Frame>>;
  if (error_reported_) {
    error_reported_ = false;
    co_return Received(std::nullopt);
  }
  for (;;) {
    auto decoded = codec_.decode(receive_);
    if (!decoded) {
      error_reported_ = true;
      co_return std::move(decoded).error();
    }
    if (decoded->has_value()) {
      stream::Frame frame = std::move(**decoded);
      if (encryption_) {
        // A record that does not open is dropped; the stream reads on at the next call.
        if (auto opened = encryption_->decrypt_record(frame); !opened) co_return std::move(opened).error();
      }
      co_return Received(std::move(frame));
    }
    auto read = co_await read_more(deadline);
    if (!read) {
      if (read.error().kind() != stream::IoErrorKind::DeadlineElapsed) error_reported_ = true;
      co_return std::move(read).error();
    }
    if (*read == 0) {
      if (receive_.empty() && !codec_.awaiting_body()) co_return Received(std::nullopt);
      // The peer closed inside a frame, possibly right after its prefix. The leftovers can
      // never form a frame, so they are dropped and the next receive reports the end.
      receive_.clear();
      codec_.reset();
      error_reported_ = true;
      co_return stream::IoError(stream::IoErrorKind::Other, "bytes remaining on stream");
    }
  }
}

asio::awaitable<stream::IoResult<std::size_t>> FramedStream::read_more(std::optional<stream::Deadline> deadline) {
  if (receive_.spare().size() < kMinReadRoom) receive_.reserve(kBufferCapacity);
  auto room = receive_.spare();
  stream::IoResult<std::size_t> read = std::size_t{0};
  if (stream::has_passed(deadline)) {
    // Out of time: take only what already arrived.
    read = bytes_->read_available(room);
    if (!read && read.error().kind() == stream::IoErrorKind::WouldBlock) co_return stream::IoError::deadline_elapsed();
  } else {
    read = co_await stream::run_until(deadline, [this] { bytes_->cancel(); }, bytes_->read_some(room));
  }
  if (read) receive_.commit(*read);
  co_return read;
}

stream::Status FramedStream::set_key(stream::SecretKey key, bool initiator,
                                     const stream::KeyExchangeTranscript& transcript) {
  return stream::install_session_keys(encryption_, std::move(key), initiator, transcript);
}

}  // namespace vqx::tcp
