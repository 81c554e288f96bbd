#include "vqx_common/testing/webrtc_test_session.h"

#include <sodium.h>

#include <array>
#include <iomanip>
#include <iostream>
#include <span>
#include <sstream>

#include "protos/rendezvous_envelope.h"
#include "socket_client/transport_probe/webrtc_signalling.h"
#include "webrtc/spawn_setup.h"

namespace vqx::webrtc::testing {
namespace {

// The send time-out of the streams this server sets up.
constexpr std::uint64_t kWebRtcTimeoutMs = 10'000;

std::string sha256_hex(std::span<const std::uint8_t> bytes) {
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), bytes.data(), bytes.size());
  std::ostringstream hex;
  for (unsigned char byte : digest) hex << std::hex << std::setw(2) << std::setfill('0') << static_cast<int>(byte);
  return hex.str();
}

// Answers NAT tests with the signalling connection's source port and echoes everything else.
asio::awaitable<void> serve_webrtc(stream::TransportStream& transport, const WebRtcStream& stream,
                                   const asio::ip::tcp::endpoint& signal_peer) {
  for (;;) {
    const std::size_t before = stream.bytes_received();
    auto received = co_await transport.next();
    if (!received || !*received) co_return;
    const stream::Frame& frame = **received;
    auto envelope = protos::RendezvousEnvelope::merge_from(frame.bytes());
    if (envelope && envelope->get<protos::NatTestRequest>() != nullptr) {
      std::cout << "signal from " << signal_peer << std::endl;
      protos::NatTestResponse response;
      response.port = signal_peer.port();
      if (!co_await transport.send(protos::RendezvousEnvelope(response))) co_return;
      continue;
    }
    // Every data-channel message carries one header byte besides its share of the frame.
    const std::size_t fragments = stream.bytes_received() - before - frame.size();
    std::cout << "frame " << frame.size() << " bytes, " << fragments << " fragments, sha256 "
              << sha256_hex(frame.bytes()) << std::endl;
    if (!co_await transport.transport().send(frame.bytes())) co_return;
  }
}

}  // namespace

asio::awaitable<void> webrtc_session(asio::ip::tcp::socket socket) {
  boost::system::error_code error;
  const auto signal_peer = socket.remote_endpoint(error);
  if (error) co_return;
  auto link = std::make_shared<signalling::SignalLink>(std::move(socket));
  auto offer = co_await link->read_line();
  if (!offer || offer->kind != "endpoint") co_return;
  auto stream = co_await spawn_webrtc_setup(offer->text, kWebRtcTimeoutMs, false);
  if (!stream) {
    std::cerr << "error: " << stream.error().message() << std::endl;
    co_return;
  }
  if (!co_await link->write_line("endpoint", stream->local_endpoint())) co_return;
  const auto executor = co_await asio::this_coro::executor;
  const WebRtcStream handle = *stream;
  asio::co_spawn(executor, [link, handle]() { return link->forward_candidates(handle); }, asio::detached);
  // The session ends with its signalling connection.
  asio::co_spawn(
      executor,
      [link, handle]() -> asio::awaitable<void> {
        co_await link->apply_lines(handle);
        handle.spawn_peer_close();
      },
      asio::detached);
  auto transport = WebRtcStream::into_transport_stream(*stream);
  co_await serve_webrtc(transport, *stream, signal_peer);
  link->socket().close();
}


}  // namespace vqx::webrtc::testing
