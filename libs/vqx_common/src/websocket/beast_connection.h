#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/result.h"
#include "stream/asio.h"
#include "tcp/byte_stream.h"
#include "tcp/framed_stream.h"
#include "websocket/websocket_connection.h"

namespace boost::asio::ssl {
class context;
}

namespace vqx::websocket {

// The largest message a peer may send, as for a TCP frame: the protocol's records are far
// smaller, and the cap keeps a peer from making us buffer without bound.
inline constexpr std::size_t kMaxMessageLength = tcp::kMaxTcpFrameLength;

// How a TLS or opening handshake failed.
struct HandshakeFailure {
  boost::system::error_code code;
  // The library's description, or "HTTP error: " with the status and reason of a server that
  // answered the upgrade with another status.
  std::string description;
  bool certificate_rejected = false;  // the server's certificate failed verification
  bool redirect = false;              // the upgrade was answered with a 3xx status
};
using HandshakeResult = Result<void, HandshakeFailure>;

// The WebSocket library's connection over a byte stream, plain or with TLS over it. The
// library's templates are instantiated for both kinds in beast_connection.cpp alone: they take
// minutes to compile, so no other file includes them.
class BeastConnection : public WebSocketConnection {
 public:
  // Over the byte stream as it is.
  static std::unique_ptr<BeastConnection> plain(asio::any_io_executor executor, std::unique_ptr<tcp::ByteStream> bytes);
  // TLS over the byte stream with `context`, which the connection keeps.
  static std::unique_ptr<BeastConnection> over_tls(std::shared_ptr<asio::ssl::context> context,
                                                   asio::any_io_executor executor, std::unique_ptr<tcp::ByteStream> bytes);

  // The TLS handshake of a client that sends `server_name` and checks the certificate against
  // it, or of a server; done at once for a plain connection.
  virtual asio::awaitable<HandshakeResult> tls_client_handshake(const std::string& server_name) = 0;
  virtual asio::awaitable<HandshakeResult> tls_server_handshake() = 0;

  // The client's opening handshake: a GET of `target` with the Host `host` and exactly the
  // headers the protocol needs.
  virtual asio::awaitable<HandshakeResult> client_handshake(const std::string& host, const std::string& target) = 0;
  // The server's side: reads the upgrade request and accepts it or, with `decline_status`,
  // answers it with that status instead (a 3xx one with a Location).
  virtual asio::awaitable<HandshakeResult> server_handshake(std::optional<unsigned> decline_status) = 0;

  // What a scripted peer sends besides binary messages: a text message, the control messages,
  // and bytes written beneath the WebSocket layer.
  enum class Control { Ping, Pong, Close };
  virtual asio::awaitable<Result<void, LibraryError>> write_text(std::string_view text) = 0;
  virtual asio::awaitable<Result<void, LibraryError>> write_control(Control control) = 0;
  virtual asio::awaitable<Result<void, LibraryError>> write_beneath(std::span<const std::uint8_t> bytes) = 0;
};

}  // namespace vqx::websocket
