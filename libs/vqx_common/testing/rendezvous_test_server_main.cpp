// rendezvous_test_server [--port N] [--ws | --wss CERT KEY | --webrtc [--ice-local ADDR]]
//                        [--http-status CODE]: a stand-in rendezvous server on 127.0.0.1 for tests
// of the connects. Prints "listening PORT", then answers each NatTestRequest with a
// NatTestResponse carrying the source port it saw, until it is stopped. By default it speaks
// framed TCP; --ws takes WebSocket upgrades on any path (one frame per binary message), --wss the
// same over TLS with the PEM certificate chain and key, and --http-status answers every upgrade
// with that HTTP status instead.
// --webrtc takes WebRTC signalling on the port ("endpoint TEXT" first, then "candidate JSON"
// lines, answered the same way) and serves each stream set up so: a NatTestRequest is answered
// with the signalling connection's source port ("signal from ADDR:PORT" is printed), every other
// frame is echoed after a line "frame SIZE bytes, N fragments, sha256 HEX". --ice-local gathers
// candidates on that address only.
#include <boost/asio/io_context.hpp>

#include <sodium.h>

#include <array>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <optional>
#include <span>
#include <sstream>
#include <string_view>

#include "base/parse_number.h"
#include "socket_client/transport_probe/webrtc_signalling.h"
#include "webrtc/setup.h"
#include "webrtc/spawn_setup.h"
#include "vqx_common/testing/loopback_server.h"
#include "vqx_common/testing/serve_requests.h"
#include "vqx_common/testing/websocket_server.h"

namespace {

namespace asio = boost::asio;
using namespace vqx;

struct Options {
  unsigned short port = 0;
  bool websocket = false;
  bool webrtc = false;
  websocket::testing::WebSocketServerOptions upgrade;
};

// The send time-out of the streams this server sets up.
constexpr std::uint64_t kWebRtcTimeoutMs = 10'000;

std::optional<Options> parse_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--port" && i + 1 < argc) {
      if (!parse_number(argv[++i], options.port)) return std::nullopt;
    } else if (arg == "--ws") {
      options.websocket = true;
    } else if (arg == "--wss" && i + 2 < argc) {
      options.websocket = true;
      options.upgrade.tls = websocket::testing::server_tls_context(argv[i + 1], argv[i + 2]);
      i += 2;
    } else if (arg == "--webrtc") {
      options.webrtc = true;
    } else if (arg == "--ice-local" && i + 1 < argc) {
      webrtc::set_ice_gathering_address_for_testing(std::string(argv[++i]));
    } else if (arg == "--http-status" && i + 1 < argc) {
      unsigned status = 0;
      if (!parse_number(argv[++i], status)) return std::nullopt;
      options.upgrade.http_status = status;
    } else {
      return std::nullopt;
    }
  }
  return options;
}

asio::awaitable<void> answer_nat_tests(stream::TransportStream& stream, unsigned short peer_port) {
  co_await tcp::testing::serve_requests(stream, [peer_port](const protos::RendezvousEnvelope& request) {
    std::optional<protos::RendezvousEnvelope> answer;
    if (request.get<protos::NatTestRequest>() != nullptr) {
      protos::NatTestResponse response;
      response.port = peer_port;
      answer = protos::RendezvousEnvelope(response);
    }
    return answer;
  });
}

std::string sha256_hex(std::span<const std::uint8_t> bytes) {
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), bytes.data(), bytes.size());
  std::ostringstream hex;
  for (unsigned char byte : digest) hex << std::hex << std::setw(2) << std::setfill('0') << static_cast<int>(byte);
  return hex.str();
}

// Answers NAT tests with the signalling connection's source port and echoes everything else.
asio::awaitable<void> serve_webrtc(stream::TransportStream& transport, const webrtc::WebRtcStream& stream,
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

asio::awaitable<void> webrtc_session(asio::ip::tcp::socket socket) {
  boost::system::error_code error;
  const auto signal_peer = socket.remote_endpoint(error);
  if (error) co_return;
  auto link = std::make_shared<webrtc::signalling::SignalLink>(std::move(socket));
  auto offer = co_await link->read_line();
  if (!offer || offer->kind != "endpoint") co_return;
  auto stream = co_await webrtc::spawn_webrtc_setup(offer->text, kWebRtcTimeoutMs, false);
  if (!stream) {
    std::cerr << "error: " << stream.error().message() << std::endl;
    co_return;
  }
  if (!co_await link->write_line("endpoint", stream->local_endpoint())) co_return;
  const auto executor = co_await asio::this_coro::executor;
  const webrtc::WebRtcStream handle = *stream;
  asio::co_spawn(executor, [link, handle]() { return link->forward_candidates(handle); }, asio::detached);
  // The session ends with its signalling connection.
  asio::co_spawn(
      executor,
      [link, handle]() -> asio::awaitable<void> {
        co_await link->apply_lines(handle);
        handle.spawn_peer_close();
      },
      asio::detached);
  auto transport = webrtc::WebRtcStream::into_transport_stream(*stream);
  co_await serve_webrtc(transport, *stream, signal_peer);
  link->socket().close();
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<Options> options;
  try {
    options = parse_options(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << "error: " << error.what() << "\n";
    return 1;
  }
  if (!options) {
    std::cerr << "usage: rendezvous_test_server [--port N] [--ws | --wss CERT KEY | --webrtc [--ice-local ADDR]] "
                 "[--http-status CODE]\n";
    return 2;
  }
  auto session = [&options](asio::ip::tcp::socket socket) -> asio::awaitable<void> {
    boost::system::error_code error;
    const auto peer = socket.remote_endpoint(error);
    if (error) co_return;
    if (options->webrtc) {
      co_await webrtc_session(std::move(socket));
      co_return;
    }
    if (!options->websocket) {
      auto stream = tcp::testing::framed_stream(std::move(socket));
      co_await answer_nat_tests(stream, peer.port());
      co_return;
    }
    auto accepted = co_await websocket::testing::accept_websocket(std::move(socket), options->upgrade);
    if (!accepted) co_return;
    stream::TransportStream stream(std::move(accepted));
    co_await answer_nat_tests(stream, peer.port());
  };
  asio::io_context io;
  try {
    tcp::testing::LoopbackServer server(io.get_executor(), session, options->port);
    std::cout << "listening " << server.endpoint().port() << std::endl;
    io.run();
  } catch (const std::exception& error) {
    std::cerr << "error: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
