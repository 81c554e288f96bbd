// rendezvous_test_server [--port N] [--ws | --wss CERT KEY | --webrtc [--ice-local ADDR] |
//                         --nat-pair [--answer-ports A,B] [--key-exchange-first N]]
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
// --nat-pair listens on a port P and on P - 1 (P is printed) for the NAT-type test: each
// NatTestRequest is answered with the source port seen, or with A on P and B on P - 1, after N
// KeyExchange frames; "nat test on PORT from ADDR:PORT" is printed for each.
#include <boost/asio/io_context.hpp>

#include <array>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <optional>
#include <span>
#include <sstream>
#include <string_view>

#include "base/parse_number.h"
#include "vqx_common/testing/nat_pair_session.h"
#include "vqx_common/testing/webrtc_test_session.h"
#include "webrtc/setup.h"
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
  bool nat_pair = false;
  std::optional<std::pair<std::int32_t, std::int32_t>> answer_ports;
  int key_exchanges_first = 0;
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
    } else if (arg == "--nat-pair") {
      options.nat_pair = true;
    } else if (arg == "--answer-ports" && i + 1 < argc) {
      const std::string_view ports = argv[++i];
      const auto comma = ports.find(',');
      std::int32_t first = 0;
      std::int32_t second = 0;
      if (comma == std::string_view::npos || !parse_number(ports.substr(0, comma), first) ||
          !parse_number(ports.substr(comma + 1), second)) {
        return std::nullopt;
      }
      options.answer_ports.emplace(first, second);
    } else if (arg == "--key-exchange-first" && i + 1 < argc) {
      if (!parse_number(argv[++i], options.key_exchanges_first)) return std::nullopt;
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

// Listens on a free port P whose neighbour P - 1 is free too, and serves the NAT tests.
int serve_nat_pair(asio::io_context& io, const Options& options) {
  const auto answers_for = [&options](bool first) {
    tcp::testing::NatPairAnswers answers;
    if (options.answer_ports) answers.port = first ? options.answer_ports->first : options.answer_ports->second;
    answers.key_exchanges_first = options.key_exchanges_first;
    return answers;
  };
  for (int attempt = 0; attempt < 50; ++attempt) {
    try {
      // The first listener learns its port only once bound.
      auto upper_port = std::make_shared<unsigned short>(0);
      tcp::testing::LoopbackServer upper(
          io.get_executor(),
          [upper_port, answers = answers_for(true)](asio::ip::tcp::socket socket) mutable {
            answers.listen_port = *upper_port;
            return tcp::testing::nat_pair_session(std::move(socket), answers);
          },
          options.port);
      *upper_port = upper.endpoint().port();
      if (*upper_port < 2) continue;
      const auto lower_port = static_cast<unsigned short>(*upper_port - 1);
      auto lower_answers = answers_for(false);
      lower_answers.listen_port = lower_port;
      tcp::testing::LoopbackServer lower(
          io.get_executor(),
          [lower_answers](asio::ip::tcp::socket socket) {
            return tcp::testing::nat_pair_session(std::move(socket), lower_answers);
          },
          lower_port);
      std::cout << "listening " << *upper_port << std::endl;
      io.run();
      return 0;
    } catch (const std::exception&) {
      if (options.port != 0) break;  // a given port is tried once
    }
  }
  std::cerr << "error: no two neighbouring ports to listen on\n";
  return 1;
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
    std::cerr << "usage: rendezvous_test_server [--port N] [--ws | --wss CERT KEY | --webrtc [--ice-local ADDR] | "
                 "--nat-pair [--answer-ports A,B] [--key-exchange-first N]] [--http-status CODE]\n";
    return 2;
  }
  auto session = [&options](asio::ip::tcp::socket socket) -> asio::awaitable<void> {
    boost::system::error_code error;
    const auto peer = socket.remote_endpoint(error);
    if (error) co_return;
    if (options->webrtc) {
      co_await webrtc::testing::webrtc_session(std::move(socket));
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
  if (options->nat_pair) return serve_nat_pair(io, *options);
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
