#include "socket_client/transport_probe/webrtc_signalling.h"

#include <iostream>

#include <boost/asio/read_until.hpp>
#include <boost/asio/write.hpp>

namespace vqx::webrtc::signalling {
namespace {

// An endpoint text of a data-channel session is a few kilobytes; anything far longer is no
// line of this protocol.
constexpr std::size_t kMaxLine = 64 * 1024;

}  // namespace

asio::awaitable<bool> SignalLink::write_line(std::string_view kind, std::string_view text) {
  auto guard = co_await write_mutex_.lock();
  std::string line(kind);
  line.append(" ").append(text).append("\n");
  boost::system::error_code error;
  co_await asio::async_write(socket_, asio::buffer(line), asio::redirect_error(asio::use_awaitable, error));
  co_return !error;
}

asio::awaitable<std::optional<SignalLink::Line>> SignalLink::read_line() {
  boost::system::error_code error;
  const std::size_t length = co_await asio::async_read_until(
      socket_, asio::dynamic_buffer(buffer_, kMaxLine), '\n', asio::redirect_error(asio::use_awaitable, error));
  if (error) co_return std::nullopt;
  std::string line = buffer_.substr(0, length - 1);
  buffer_.erase(0, length);
  const auto space = line.find(' ');
  if (space == std::string::npos) co_return Line{line, {}};
  co_return Line{line.substr(0, space), line.substr(space + 1)};
}

asio::awaitable<void> SignalLink::forward_candidates(WebRtcStream stream) {
  while (auto candidate = co_await stream.next_local_candidate()) {
    if (!co_await write_line("candidate", *candidate)) co_return;
  }
}

asio::awaitable<void> SignalLink::apply_lines(WebRtcStream stream) {
  while (auto line = co_await read_line()) {
    stream::Status applied;
    if (line->kind == "endpoint") {
      applied = co_await stream.set_remote_endpoint(line->text);
    } else if (line->kind == "candidate") {
      applied = stream.add_remote_candidate(line->text);
    } else {
      continue;
    }
    // The texts carry the ICE password: only what went wrong is reported.
    if (!applied) std::cerr << "signalling: " << line->kind << " refused: " << applied.error().message() << std::endl;
  }
}

}  // namespace vqx::webrtc::signalling
