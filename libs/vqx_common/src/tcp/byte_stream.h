#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include <boost/asio/ip/tcp.hpp>

#include "stream/asio.h"
#include "stream/io_result.h"

namespace vqx::tcp {

namespace asio = boost::asio;

// A connected byte stream under a framed stream: a TCP socket, or what a proxy handshake left
// on one (a buffered stream after HTTP CONNECT, a TLS session to an HTTPS proxy).
class ByteStream {
 public:
  virtual ~ByteStream() = default;

  // Reads at least one byte into `into`; 0 when the peer has closed its side.
  virtual asio::awaitable<stream::IoResult<std::size_t>> read_some(std::span<std::uint8_t> into) = 0;

  // Reads only what can be had without waiting; a WouldBlock error when that is nothing.
  virtual stream::IoResult<std::size_t> read_available(std::span<std::uint8_t> into) = 0;

  // Writes some of `bytes`; 0 when the stream accepted nothing.
  virtual asio::awaitable<stream::IoResult<std::size_t>> write_some(std::span<const std::uint8_t> bytes) = 0;

  // Pushes out what layers above the socket still hold.
  virtual asio::awaitable<stream::Status> flush() = 0;

  // Abandons the reads and writes in progress; they complete with an error.
  virtual void cancel() = 0;

  // The TCP socket itself when nothing sits between it and the stream's reader, so that a
  // layer above may run its reads and writes on it directly; none for a layered stream.
  virtual asio::ip::tcp::socket* direct_socket() { return nullptr; }

  // Ends the stream: the reads and writes in progress fail, and so does every later one. A
  // deadline of a handshake closes rather than cancels, since a peer that always has bytes
  // ready leaves no read waiting for a cancel to reach.
  virtual void close() = 0;
};

}  // namespace vqx::tcp
