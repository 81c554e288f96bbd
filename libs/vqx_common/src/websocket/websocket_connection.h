#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "base/byte_buffer.h"
#include "base/result.h"
#include "stream/asio.h"

namespace vqx::websocket {

namespace asio = boost::asio;

// One received data message; control messages (ping, pong, close) never show as one.
struct Message {
  bool text = false;
  ByteBuffer bytes;
};

// An error of the WebSocket library, with its own description.
struct LibraryError {
  boost::system::error_code code;
  std::string text;
};

// An open WebSocket client connection after its handshake, whatever runs beneath it.
class WebSocketConnection {
 public:
  virtual ~WebSocketConnection() = default;

  // The next data message; none when the peer closed the WebSocket or the connection ended.
  virtual asio::awaitable<Result<std::optional<Message>, LibraryError>> read() = 0;
  // Sends one binary message.
  virtual asio::awaitable<Result<void, LibraryError>> write_binary(std::span<const std::uint8_t> bytes) = 0;
  // Abandons the reads and writes in progress; they complete with an error.
  virtual void cancel() = 0;
};

}  // namespace vqx::websocket
