// Feeds arbitrary replies of a SOCKS5 proxy to the handshake, cut into reads of a size the first
// byte chooses; the second byte picks the target kind and whether credentials are offered. The
// handshake must end, never read past the reply it needs, and succeed only on replies that grant
// the tunnel: version 5, a method we offered, and a successful connect reply.
#include <boost/asio/io_context.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "proxy/fuzz/scripted_byte_stream.h"
#include "proxy/socks5.h"

using namespace vqx::proxy;

namespace {

// A coroutine of its own: a coroutine lambda inside the C entry point is named twice by GCC 12.
boost::asio::awaitable<void> handshake(fuzzing::ScriptedByteStream& stream, const TargetAddress& target,
                                       const std::optional<ProxyAuth>& auth, std::optional<bool>& granted) {
  auto done = co_await socks5_connect(stream, target, auth);
  granted = done.ok();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t chunk = static_cast<std::size_t>(data[0] % 16) + 1;
  const bool with_auth = (data[1] & 1) != 0;
  static const char* const kTargets[] = {"10.0.0.5:21116", "[2001:db8::5]:21116", "rs.example.com:21116"};
  const TargetAddress target = *parse_target_address(kTargets[(data[1] >> 1) % 3]);
  const std::span<const std::uint8_t> reply(data + 2, size - 2);
  fuzzing::ScriptedByteStream stream(reply, chunk);
  const std::optional<ProxyAuth> auth = with_auth ? std::optional<ProxyAuth>(ProxyAuth{"user", "pass"}) : std::nullopt;

  boost::asio::io_context io;
  std::optional<bool> granted;
  boost::asio::co_spawn(io, handshake(stream, target, auth, granted), boost::asio::detached);
  io.run();
  if (!granted) std::abort();
  if (*granted) {
    // The method choice, then the connect reply: version 5, success, reserved 0.
    const std::size_t consumed = reply.size() - stream.unread();
    if (reply.size() < 2 || reply[0] != 5) std::abort();
    const std::size_t reply_at = reply[1] == 2 ? 4 : 2;
    if (reply[1] == 2 && !with_auth) std::abort();
    if (reply[1] != 0 && reply[1] != 2) std::abort();
    if (consumed < reply_at + 4 || reply[reply_at] != 5 || reply[reply_at + 1] != 0 || reply[reply_at + 2] != 0) {
      std::abort();
    }
  }
  return 0;
}
