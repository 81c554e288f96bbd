#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "stream/encryption.h"
#include "stream/transport.h"
#include "websocket/websocket_connection.h"

namespace vqx::websocket {

// The WebSocket transport: one frame per binary message, sealed once keys are installed.
// A receive that times out leaves its read running, so the next receive loses nothing.
class WebSocketStream final : public stream::Transport {
 public:
  // `local_address` is the TCP connection's own end; none through a proxy.
  WebSocketStream(std::unique_ptr<WebSocketConnection> connection,
                  std::optional<asio::ip::tcp::endpoint> local_address, std::uint64_t send_timeout_ms);
  ~WebSocketStream() override;

  asio::awaitable<stream::Status> send(std::span<const std::uint8_t> payload) override;
  // Sends the bytes as one binary message, sealed or not.
  asio::awaitable<stream::Status> send_bytes(std::span<const std::uint8_t> bytes);
  asio::awaitable<stream::IoResult<std::optional<stream::Frame>>> next(std::optional<stream::Deadline> deadline) override;
  stream::Status set_key(stream::SecretKey key, bool initiator,
                         const stream::KeyExchangeTranscript& transcript) override;
  std::optional<asio::ip::tcp::endpoint> local_address() const override { return local_address_; }

  std::uint64_t send_timeout() const override { return send_timeout_ms_; }
  void set_send_timeout(std::uint64_t milliseconds) override { send_timeout_ms_ = milliseconds; }
  bool keyed() const { return encryption_.has_value(); }

 private:
  struct Reader;

  std::shared_ptr<Reader> reader_;  // shared with the read in flight
  std::optional<asio::ip::tcp::endpoint> local_address_;
  std::optional<stream::EncryptionState> encryption_;
  std::uint64_t send_timeout_ms_ = 0;
};

}  // namespace vqx::websocket
