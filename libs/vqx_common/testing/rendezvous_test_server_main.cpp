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
// --sign-key-file FILE makes the server open every framed TCP or WebSocket connection with the
// signed key exchange, signing with the 32-byte seed in FILE (made when missing); it prints
// "key BASE64" (the public key) before "listening PORT". --offer-version N offers that
// key-exchange version (default 1); --signed-params also signs the parameters, after the
// product's label, and flags the ephemeral key so that clients require them. Each
// HttpProxyRequest is printed as "HttpProxyRequest METHOD PATH" and, with --forward URL,
// performed against URL's host and answered with the HttpProxyResponse; without it no answer
// comes. "closed" is printed when the client ends a connection that was secured so.
#include <boost/asio/io_context.hpp>

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <optional>
#include <span>
#include <sstream>
#include <string_view>

#include "base/base64.h"
#include "base/parse_number.h"
#include "vqx_common/testing/forward_http.h"
#include "vqx_common/testing/key_exchange_peers.h"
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
  std::optional<std::string> sign_key_file;
  tcp::testing::KeyExchangeOffer offer;
  std::optional<std::string> forward;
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
    } else if (arg == "--sign-key-file" && i + 1 < argc) {
      options.sign_key_file = argv[++i];
    } else if (arg == "--offer-version" && i + 1 < argc) {
      if (!parse_number(argv[++i], options.offer.version)) return std::nullopt;
    } else if (arg == "--signed-params") {
      options.offer.params_label = MAROVANE_KEY_EXCHANGE_PARAMS_LABEL;
      options.offer.flag_ephemeral = true;
    } else if (arg == "--forward" && i + 1 < argc) {
      options.forward = argv[++i];
    } else if (arg == "--webrtc") {
      options.webrtc = true;
    } else if (arg == "--ice-local" && i + 1 < argc) {
      webrtc::set_ice_gathering_addresses_for_testing({std::string(argv[++i])});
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

// The signing key whose 32-byte seed is in `file`, made and stored there when the file is
// missing; none when the file cannot be read or written or holds something else.
std::optional<tcp::testing::ServerSigningKey> load_signing_key(const std::string& file) {
  if (!std::filesystem::exists(file)) {
    const auto key = tcp::testing::ServerSigningKey::generate();
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(key.seed.view().data()), static_cast<std::streamsize>(key.seed.view().size()));
    if (!out) return std::nullopt;
    out.close();
    ::chmod(file.c_str(), 0600);
  }
  std::ifstream in(file, std::ios::binary);
  std::array<std::uint8_t, 33> seed{};
  in.read(reinterpret_cast<char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
  if (in.gcount() != 32) return std::nullopt;
  return tcp::testing::ServerSigningKey::from_seed(std::span<const std::uint8_t, 32>(seed.data(), 32));
}

// After the signed key exchange: NAT tests as ever, and HTTP requests forwarded (or left
// unanswered), until the client closes the connection.
asio::awaitable<void> serve_secured(stream::TransportStream& stream, unsigned short peer_port, const Options& options,
                                    const tcp::testing::ServerSigningKey& key) {
  if (auto secured = co_await tcp::testing::serve_key_exchange(stream, key, options.offer); !secured) {
    std::cout << "key exchange failed: " << secured.error().message() << std::endl;
    co_return;
  }
  for (;;) {
    auto received = co_await stream.next();
    if (!received || !*received) break;
    auto request = protos::RendezvousEnvelope::merge_from((*received)->bytes());
    if (!request) break;
    std::optional<protos::RendezvousEnvelope> answer;
    if (request->get<protos::NatTestRequest>() != nullptr) {
      protos::NatTestResponse response;
      response.port = peer_port;
      answer = protos::RendezvousEnvelope(response);
    } else if (const auto* http = request->get<protos::HttpProxyRequest>()) {
      std::cout << "HttpProxyRequest " << http->method << " " << http->path << std::endl;
      if (options.forward) {
        auto response = co_await tcp::testing::forward_http_request(*http, *options.forward);
        answer = protos::RendezvousEnvelope(std::move(response));
      }
    }
    if (answer) {
      if (auto sent = co_await stream.send(*answer); !sent) break;
    }
  }
  std::cout << "closed" << std::endl;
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
                 "--nat-pair [--answer-ports A,B] [--key-exchange-first N]] [--http-status CODE]\n"
                 "  [--sign-key-file FILE [--offer-version N] [--signed-params] [--forward URL]]\n";
    return 2;
  }
  std::optional<tcp::testing::ServerSigningKey> signing_key;
  if (options->sign_key_file) {
    signing_key = load_signing_key(*options->sign_key_file);
    if (!signing_key) {
      std::cerr << "error: cannot use the key file " << *options->sign_key_file << "\n";
      return 1;
    }
    std::cout << "key " << encode_base64(signing_key->public_key) << std::endl;
  }
  auto serve = [&options, &signing_key](stream::TransportStream& stream, unsigned short peer_port) {
    if (signing_key) return serve_secured(stream, peer_port, *options, *signing_key);
    return answer_nat_tests(stream, peer_port);
  };
  auto session = [&options, &serve](asio::ip::tcp::socket socket) -> asio::awaitable<void> {
    boost::system::error_code error;
    const auto peer = socket.remote_endpoint(error);
    if (error) co_return;
    if (options->webrtc) {
      co_await webrtc::testing::webrtc_session(std::move(socket));
      co_return;
    }
    if (!options->websocket) {
      auto stream = tcp::testing::framed_stream(std::move(socket));
      co_await serve(stream, peer.port());
      co_return;
    }
    auto accepted = co_await websocket::testing::accept_websocket(std::move(socket), options->upgrade);
    if (!accepted) co_return;
    stream::TransportStream stream(std::move(accepted));
    co_await serve(stream, peer.port());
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
