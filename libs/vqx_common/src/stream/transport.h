#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "base/byte_buffer.h"
#include "stream/asio.h"
#include "stream/deadline.h"
#include "stream/io_result.h"
#include "stream/secret_key.h"
#include "stream/session_keys.h"

namespace vqx::stream {

// A received frame: owned by whoever received it, opened already when the stream is keyed.
using Frame = ByteBuffer;

// One way of carrying frames to a rendezvous or relay server: a framed TCP byte stream, a
// WebSocket connection or a WebRTC data channel. A transport is used by one task at a time;
// each operation needs it exclusively until it completes.
class Transport {
 public:
  virtual ~Transport() = default;

  // Sends one payload as one frame, sealed when keys are installed.
  virtual asio::awaitable<Status> send(std::span<const std::uint8_t> payload) = 0;

  // The next frame, none at the end of the stream, or an error. When the deadline passes first
  // it fails with "deadline has elapsed" and keeps what it had read for the next call.
  virtual asio::awaitable<IoResult<std::optional<Frame>>> next(std::optional<Deadline> deadline) = 0;

  // Installs the session of a finished key exchange (see install_session_keys); the key is
  // wiped on every path.
  virtual Status set_key(SecretKey key, bool initiator, const KeyExchangeTranscript& transcript) = 0;

  // Milliseconds a send may take before it fails with "deadline has elapsed"; 0 lets it wait
  // without limit.
  virtual std::uint64_t send_timeout() const = 0;
  virtual void set_send_timeout(std::uint64_t milliseconds) = 0;

  // The local socket address of the underlying TCP connection, when there is one.
  virtual std::optional<asio::ip::tcp::endpoint> local_address() const = 0;
};

}  // namespace vqx::stream
