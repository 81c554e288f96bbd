// Feeds arbitrary proxy answers to the CONNECT exchange, cut into reads of a size the first byte
// chooses, and the same answers straight to the response parser. The exchange must end at the
// end of the answer, and accept only a first header within the limit that the parser reads as
// status 200; the bytes after an accepted header stay in the tunnel.
#include <boost/asio/io_context.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "proxy/fuzz/scripted_byte_stream.h"
#include "proxy/http_connect.h"
#include "proxy/http_response.h"

using namespace vqx::proxy;

namespace {

// Runs the exchange; notes that it ended and, when it accepted, how many bytes the tunnel still
// holds. A coroutine of its own: a coroutine lambda inside the C entry point is named twice by
// GCC 12.
boost::asio::awaitable<void> exchange(std::unique_ptr<fuzzing::ScriptedByteStream> stream, bool& done,
                                      std::optional<std::size_t>& left_in_tunnel) {
  const TargetAddress target = *parse_target_address("rs.example.com:21116");
  auto tunnel = co_await http_connect(std::move(stream), std::nullopt, target);
  done = true;
  if (!tunnel) co_return;
  std::size_t left = 0;
  std::array<std::uint8_t, 4096> sink{};
  for (;;) {
    auto got = (*tunnel)->read_available(sink);
    if (!got || *got == 0) break;
    left += *got;
  }
  left_in_tunnel = left;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t chunk = std::size_t{data[0]} * 37 + 1;
  const std::span<const std::uint8_t> reply(data + 1, size - 1);
  const std::string_view text(reinterpret_cast<const char*>(reply.data()), reply.size());
  (void)parse_http_response(text, kMaxResponseHeaders);

  boost::asio::io_context io;
  bool done = false;
  std::optional<std::size_t> left_in_tunnel;  // set when the exchange accepted the answer
  boost::asio::co_spawn(io, exchange(std::make_unique<fuzzing::ScriptedByteStream>(reply, chunk), done, left_in_tunnel),
                        boost::asio::detached);
  io.run();
  if (!done) std::abort();
  if (left_in_tunnel) {
    // The accepted header is the first one in the answer, within the limit, read as 200; every
    // byte after it is still the tunnel's.
    const std::size_t header_end = text.find("\r\n\r\n");
    if (header_end == std::string_view::npos || header_end + 4 > kMaxResponseHeaderLength) std::abort();
    const auto head = parse_http_response(text.substr(0, header_end + 4), kMaxResponseHeaders);
    if (!head || head->status != 200) std::abort();
    if (*left_in_tunnel != text.size() - (header_end + 4)) std::abort();
  }
  return 0;
}
