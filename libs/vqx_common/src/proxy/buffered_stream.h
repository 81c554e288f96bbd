#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "tcp/byte_stream.h"

namespace vqx::proxy {

namespace asio = boost::asio;

// A read buffer over a write buffer over a byte stream, 8 KiB each. The CONNECT exchange reads
// its answer through it, so bytes the proxy sent right after the answer stay in the read buffer
// and are what the tunnel's reader gets first.
class BufferedStream final : public tcp::ByteStream {
 public:
  static constexpr std::size_t kCapacity = 8192;

  explicit BufferedStream(std::unique_ptr<tcp::ByteStream> inner);

  asio::awaitable<stream::IoResult<std::size_t>> read_some(std::span<std::uint8_t> into) override;
  stream::IoResult<std::size_t> read_available(std::span<std::uint8_t> into) override;
  asio::awaitable<stream::IoResult<std::size_t>> write_some(std::span<const std::uint8_t> bytes) override;
  asio::awaitable<stream::Status> flush() override;
  void cancel() override { inner_->cancel(); }
  void close() override { inner_->close(); }

  // Reads up to and including the next LF (or to the end of the stream) onto `line`, but stops
  // once `line` holds more than `limit` bytes, so that a peer that never ends its line cannot
  // make it grow without bound. The count of bytes added; 0 at the end of the stream.
  asio::awaitable<stream::IoResult<std::size_t>> read_line(std::vector<std::uint8_t>& line, std::size_t limit);

 private:
  asio::awaitable<stream::Status> fill();
  asio::awaitable<stream::Status> write_out();

  std::unique_ptr<tcp::ByteStream> inner_;
  std::vector<std::uint8_t> read_buffer_;
  std::size_t read_start_ = 0;
  std::size_t read_end_ = 0;
  std::vector<std::uint8_t> write_buffer_;
};

}  // namespace vqx::proxy
