#include "tcp/socket_byte_stream.h"

#include <boost/asio/error.hpp>

namespace vqx::tcp {

SocketByteStream::SocketByteStream(asio::ip::tcp::socket socket) : socket_(std::move(socket)) {
  // Reads that must not wait (read_available) rely on the socket never blocking.
  boost::system::error_code ignored;
  socket_.non_blocking(true, ignored);
}

asio::awaitable<stream::IoResult<std::size_t>> SocketByteStream::read_some(std::span<std::uint8_t> into) {
  if (at_end_) co_return std::size_t{0};
  boost::system::error_code error;
  const std::size_t count =
      co_await socket_.async_read_some(asio::buffer(into.data(), into.size()), asio::redirect_error(asio::use_awaitable, error));
  if (error == asio::error::eof) {
    at_end_ = true;
    co_return std::size_t{0};
  }
  if (error) co_return stream::io_error_from(error);
  co_return count;
}

stream::IoResult<std::size_t> SocketByteStream::read_available(std::span<std::uint8_t> into) {
  if (at_end_) return std::size_t{0};
  boost::system::error_code error;
  const std::size_t count = socket_.read_some(asio::buffer(into.data(), into.size()), error);
  if (error == asio::error::eof) {
    at_end_ = true;
    return std::size_t{0};
  }
  if (error == asio::error::would_block || error == asio::error::try_again) {
    return stream::IoError(stream::IoErrorKind::WouldBlock, error.message());
  }
  if (error) return stream::io_error_from(error);
  return count;
}

asio::awaitable<stream::IoResult<std::size_t>> SocketByteStream::write_some(std::span<const std::uint8_t> bytes) {
  boost::system::error_code error;
  const std::size_t count = co_await socket_.async_write_some(asio::buffer(bytes.data(), bytes.size()),
                                                              asio::redirect_error(asio::use_awaitable, error));
  if (error) co_return stream::io_error_from(error);
  co_return count;
}

void SocketByteStream::cancel() {
  boost::system::error_code ignored;
  socket_.cancel(ignored);
}

void SocketByteStream::close() {
  boost::system::error_code ignored;
  socket_.close(ignored);
}

}  // namespace vqx::tcp
