#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "base/byte_buffer.h"
#include "bytes_codec/bytes_codec.h"
#include "stream/encryption.h"
#include "stream/transport.h"
#include "tcp/byte_stream.h"

namespace vqx::tcp {

// Frames a peer may send us over TCP, on the wire (a sealed record included). The largest
// record of the protocol is far smaller; the cap keeps a peer from making us buffer without
// bound, since the frame format itself allows a whole GiB.
inline constexpr std::size_t kMaxTcpFrameLength = 64 * 1024 * 1024;

// The TCP transport: a byte stream cut into frames by the frame codec, sealed once keys are
// installed. Each send writes and flushes its whole frame before it completes.
class FramedStream final : public stream::Transport {
 public:
  FramedStream(std::unique_ptr<ByteStream> bytes, std::optional<asio::ip::tcp::endpoint> local_address);
  // A framed stream over a connected socket, with the socket's local address.
  static std::unique_ptr<FramedStream> over_socket(asio::ip::tcp::socket socket);

  asio::awaitable<stream::Status> send(std::span<const std::uint8_t> payload) override;
  // Frames and writes the bytes as they are, sealed or not.
  asio::awaitable<stream::Status> send_bytes(std::span<const std::uint8_t> bytes);
  asio::awaitable<stream::IoResult<std::optional<stream::Frame>>> next(std::optional<stream::Deadline> deadline) override;
  stream::Status set_key(stream::SecretKey key, bool initiator,
                         const stream::KeyExchangeTranscript& transcript) override;
  std::optional<asio::ip::tcp::endpoint> local_address() const override { return local_address_; }

  std::uint64_t send_timeout() const override { return send_timeout_ms_; }
  void set_send_timeout(std::uint64_t milliseconds) override { send_timeout_ms_ = milliseconds; }
  bool keyed() const { return encryption_.has_value(); }
  const std::optional<stream::EncryptionState>& encryption() const { return encryption_; }

 private:
  std::optional<stream::Deadline> send_deadline() const;
  asio::awaitable<stream::Status> write_frame(std::span<const std::uint8_t> bytes);
  // Writes out the whole send buffer and flushes.
  asio::awaitable<stream::Status> write_out();
  asio::awaitable<stream::Status> write_pending();
  asio::awaitable<stream::IoResult<std::size_t>> read_more(std::optional<stream::Deadline> deadline);

  std::unique_ptr<ByteStream> bytes_;
  std::optional<asio::ip::tcp::endpoint> local_address_;
  bytes_codec::BytesCodec codec_;
  ByteBuffer receive_;
  ByteBuffer send_;
  std::optional<stream::EncryptionState> encryption_;
  std::uint64_t send_timeout_ms_ = 0;
  bool error_reported_ = false;  // the last receive failed; the next one reports the end
};

}  // namespace vqx::tcp
