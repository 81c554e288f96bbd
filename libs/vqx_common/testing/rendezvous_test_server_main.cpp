// rendezvous_test_server [--port N] [--ws | --wss CERT KEY] [--http-status CODE]: a stand-in
// rendezvous server on 127.0.0.1 for tests of the connects. Prints "listening PORT", then
// answers each NatTestRequest with a NatTestResponse carrying the source port it saw, until it
// is stopped. By default it speaks framed TCP; --ws takes WebSocket upgrades on any path (one
// frame per binary message), --wss the same over TLS with the PEM certificate chain and key, and
// --http-status answers every upgrade with that HTTP status instead.
#include <boost/asio/io_context.hpp>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string_view>

#include "base/parse_number.h"
#include "vqx_common/testing/loopback_server.h"
#include "vqx_common/testing/serve_requests.h"
#include "vqx_common/testing/websocket_server.h"

namespace {

namespace asio = boost::asio;
using namespace vqx;

struct Options {
  unsigned short port = 0;
  bool websocket = false;
  websocket::testing::WebSocketServerOptions upgrade;
};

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
    std::cerr << "usage: rendezvous_test_server [--port N] [--ws | --wss CERT KEY] [--http-status CODE]\n";
    return 2;
  }
  auto session = [&options](asio::ip::tcp::socket socket) -> asio::awaitable<void> {
    boost::system::error_code error;
    const auto peer = socket.remote_endpoint(error);
    if (error) co_return;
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
