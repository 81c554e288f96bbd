#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "stream/asio.h"
#include "webrtc/async/async_mutex.h"
#include "webrtc/webrtc_stream.h"

// The signalling of the test tools: two WebRTC peers exchange their endpoint texts and ICE
// candidates over one TCP connection, one line each: "endpoint TEXT" and "candidate JSON".
// The product leaves signalling to its servers; this stands in for them on loopback.
namespace vqx::webrtc::signalling {

class SignalLink {
 public:
  struct Line {
    std::string kind;  // "endpoint" or "candidate"
    std::string text;
  };

  explicit SignalLink(asio::ip::tcp::socket socket) : socket_(std::move(socket)) {}

  asio::ip::tcp::socket& socket() { return socket_; }

  // Writes one line; lines of concurrent writers never mix.
  asio::awaitable<bool> write_line(std::string_view kind, std::string_view text);
  // The next line; none at the end of the connection or for a line that is too long.
  asio::awaitable<std::optional<Line>> read_line();

  // Sends the stream's candidates as they come, until they end or the connection fails.
  asio::awaitable<void> forward_candidates(WebRtcStream stream);
  // Applies the peer's lines to the stream until the connection ends: its endpoint as the
  // answer, its candidates; a line the stream refuses is reported on standard error.
  asio::awaitable<void> apply_lines(WebRtcStream stream);

 private:
  asio::ip::tcp::socket socket_;
  AsyncMutex write_mutex_;
  std::string buffer_;
};

}  // namespace vqx::webrtc::signalling
