#pragma once

#include <memory>
#include <string>
#include <variant>

#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/stream.hpp>

#include "base/result.h"
#include "tcp/byte_stream.h"

namespace vqx::tls {

namespace asio = boost::asio;

// Sends the server name (for a DNS name) and has the certificate checked against it (a name
// or an IP address) when the session verifies.
void set_server_name(SSL* session, const std::string& server_name);

// Whether a failed handshake failed because the server's certificate did not verify.
bool certificate_rejected(SSL* session);

// A TLS client session over a TCP connection as a byte stream. Closing it closes both.
class TlsByteStream final : public tcp::ByteStream {
 public:
  TlsByteStream(asio::ip::tcp::socket socket, std::shared_ptr<asio::ssl::context> context);

  struct HandshakeFailure {
    boost::system::error_code error;
    bool certificate_rejected = false;  // the server's certificate failed verification
  };
  // Sends the server name (for a DNS name) and, when the context verifies, checks the
  // certificate against it; then runs the handshake.
  asio::awaitable<Result<void, HandshakeFailure>> handshake(const std::string& server_name);

  asio::awaitable<stream::IoResult<std::size_t>> read_some(std::span<std::uint8_t> into) override;
  // A TLS record cannot be taken apart without waiting for all of it.
  stream::IoResult<std::size_t> read_available(std::span<std::uint8_t> into) override;
  asio::awaitable<stream::IoResult<std::size_t>> write_some(std::span<const std::uint8_t> bytes) override;
  asio::awaitable<stream::Status> flush() override { co_return stream::Status(); }
  void cancel() override;
  void close() override;

 private:
  std::shared_ptr<asio::ssl::context> context_;  // outlives the session made from it
  asio::ssl::stream<asio::ip::tcp::socket> stream_;
  bool at_end_ = false;  // the session ended: later reads report it without waiting
};

}  // namespace vqx::tls
