#pragma once

// A byte stream for the proxy fuzz targets: reads hand out the peer's bytes in chunks of the
// size the input chose, then the end of the stream; writes are taken whole.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "tcp/byte_stream.h"

namespace vqx::proxy::fuzzing {

namespace asio = boost::asio;

class ScriptedByteStream final : public tcp::ByteStream {
 public:
  ScriptedByteStream(std::span<const std::uint8_t> reply, std::size_t chunk) : reply_(reply), chunk_(chunk) {}

  asio::awaitable<stream::IoResult<std::size_t>> read_some(std::span<std::uint8_t> into) override {
    co_return take(into);
  }
  stream::IoResult<std::size_t> read_available(std::span<std::uint8_t> into) override {
    if (reply_.empty()) return stream::IoError(stream::IoErrorKind::WouldBlock, "nothing at hand");
    return take(into);
  }
  asio::awaitable<stream::IoResult<std::size_t>> write_some(std::span<const std::uint8_t> bytes) override {
    written_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    co_return bytes.size();
  }
  asio::awaitable<stream::Status> flush() override { co_return stream::Status(); }
  void cancel() override {}
  void close() override {}

  std::size_t unread() const { return reply_.size(); }
  const std::string& written() const { return written_; }

 private:
  std::size_t take(std::span<std::uint8_t> into) {
    const std::size_t count = std::min({into.size(), chunk_, reply_.size()});
    if (count > 0) std::memcpy(into.data(), reply_.data(), count);
    reply_ = reply_.subspan(count);
    return count;
  }

  std::span<const std::uint8_t> reply_;
  std::size_t chunk_;
  std::string written_;
};

}  // namespace vqx::proxy::fuzzing
