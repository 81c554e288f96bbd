#pragma once

#include "tcp/byte_stream.h"

namespace vqx::tcp {

// A plain connected TCP socket as a byte stream.
class SocketByteStream final : public ByteStream {
 public:
  explicit SocketByteStream(asio::ip::tcp::socket socket);

  asio::awaitable<stream::IoResult<std::size_t>> read_some(std::span<std::uint8_t> into) override;
  stream::IoResult<std::size_t> read_available(std::span<std::uint8_t> into) override;
  asio::awaitable<stream::IoResult<std::size_t>> write_some(std::span<const std::uint8_t> bytes) override;
  asio::awaitable<stream::Status> flush() override { co_return stream::Status(); }
  void cancel() override;
  void close() override;
  asio::ip::tcp::socket* direct_socket() override { return &socket_; }

  asio::ip::tcp::socket& socket() { return socket_; }

 private:
  asio::ip::tcp::socket socket_;
  // The peer's end was seen: every later read reports it again without asking the socket, which
  // would wait for a readiness event that never comes again.
  bool at_end_ = false;
};

}  // namespace vqx::tcp
