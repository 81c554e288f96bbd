// transport_probe [--timeout MS] [--count N] [--signal HOST:PORT] [--ice-local ADDR]
//                 [--echo FILE --out FILE] TARGET
// With the configuration of the HOME it runs under (the proxy record and the options among
// it), opens a stream to TARGET N times as the daemon would (framed TCP, WebSocket or WebRTC by
// the form of the target and the option "allow-websocket") and asks a NAT test of the server on
// each. Prints "NatTestResponse port=P local=ADDR" per connect; at the first failure "error: " and
// the message, exit 1. Proxy and WebSocket log lines go to standard error.
// A WebRTC stream exchanges its endpoint and candidates over TCP with the server at --signal;
// --ice-local gathers candidates on that address only. --echo sends the file as one frame after
// each NAT test and writes the frame that comes back to the --out file.
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <new>
#include <sstream>
#include <string>
#include <string_view>

#include "base/parse_number.h"
#include "protos/rendezvous_envelope.h"
#include "socket_client/stream_connect/connect_stream.h"
#include "socket_client/transport_probe/webrtc_signalling.h"
#include "stream/deadline.h"
#include "webrtc/setup.h"

namespace {

namespace asio = boost::asio;
using namespace vqx;

struct Options {
  std::uint64_t timeout_ms = 3000;
  std::uint64_t count = 1;
  std::string signal;
  std::string ice_local;
  std::string echo;
  std::string out;
  std::string target;
};

std::optional<Options> parse_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--timeout" && has_value) {
      if (!parse_number(argv[++i], options.timeout_ms)) return std::nullopt;
    } else if (arg == "--count" && has_value) {
      if (!parse_number(argv[++i], options.count)) return std::nullopt;
    } else if (arg == "--signal" && has_value) {
      options.signal = argv[++i];
    } else if (arg == "--ice-local" && has_value) {
      options.ice_local = argv[++i];
    } else if (arg == "--echo" && has_value) {
      options.echo = argv[++i];
    } else if (arg == "--out" && has_value) {
      options.out = argv[++i];
    } else if (options.target.empty() && !arg.starts_with("--")) {
      options.target = arg;
    } else {
      return std::nullopt;
    }
  }
  if (options.target.empty() || options.echo.empty() != options.out.empty()) return std::nullopt;
  return options;
}

struct Failure {
  explicit Failure(std::string text) : message(std::move(text)) {}
  std::string message;
};
using Step = Result<std::string, Failure>;

// Opens the signalling connection and starts the exchange for a WebRTC stream.
asio::awaitable<Result<std::shared_ptr<webrtc::signalling::SignalLink>, Failure>> start_signalling(
    const std::string& signal, const webrtc::WebRtcStream& stream) {
  const auto colon = signal.rfind(':');
  if (colon == std::string::npos) co_return Failure("--signal needs HOST:PORT");
  auto executor = co_await asio::this_coro::executor;
  asio::ip::tcp::resolver resolver(executor);
  boost::system::error_code error;
  auto addresses = co_await resolver.async_resolve(signal.substr(0, colon), signal.substr(colon + 1),
                                                   asio::redirect_error(asio::use_awaitable, error));
  if (error) co_return Failure("cannot resolve " + signal + ": " + error.message());
  asio::ip::tcp::socket socket(executor);
  co_await asio::async_connect(socket, addresses, asio::redirect_error(asio::use_awaitable, error));
  if (error) co_return Failure("cannot reach " + signal + ": " + error.message());
  auto link = std::make_shared<webrtc::signalling::SignalLink>(std::move(socket));
  if (!co_await link->write_line("endpoint", stream.local_endpoint())) co_return Failure("signalling failed");
  asio::co_spawn(executor, [link, stream]() { return link->forward_candidates(stream); }, asio::detached);
  asio::co_spawn(executor, [link, stream]() { return link->apply_lines(stream); }, asio::detached);
  co_return link;
}

asio::awaitable<Step> nat_test(stream::TransportStream& stream, const Options& options) {
  const auto local = stream.transport().local_address();
  auto sent = co_await stream.send(protos::RendezvousEnvelope(protos::NatTestRequest{}));
  if (!sent) co_return Failure{sent.error().message()};
  // The transport's own receive tells an end of the stream from a time-out.
  auto received = co_await stream.transport().next(stream::deadline_after(options.timeout_ms));
  if (!received) {
    if (received.error().kind() == stream::IoErrorKind::DeadlineElapsed) {
      co_return Failure(std::string("no answer within the time-out"));
    }
    co_return Failure{received.error().message()};
  }
  if (!*received) co_return Failure(std::string("the server closed the connection"));
  auto envelope = protos::RendezvousEnvelope::merge_from((*received)->bytes());
  const protos::NatTestResponse* response = envelope ? envelope->get<protos::NatTestResponse>() : nullptr;
  if (response == nullptr) co_return Failure(std::string("the answer is no NatTestResponse"));
  std::ostringstream line;
  line << "NatTestResponse port=" << response->port << " local=";
  if (local) {
    line << *local;
  } else {
    line << "none";
  }
  co_return Step::success(line.str());
}

// Sends the --echo file as one frame and writes what comes back to the --out file.
asio::awaitable<Result<void, Failure>> echo_file(stream::TransportStream& stream, const Options& options) {
  std::ifstream in(options.echo, std::ios::binary);
  if (!in) co_return Failure("cannot read " + options.echo);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (auto sent = co_await stream.transport().send(bytes); !sent) co_return Failure{sent.error().message()};
  auto received = co_await stream.next_timeout(options.timeout_ms);
  if (!received) co_return Failure(std::string("no echo within the time-out"));
  if (!*received) co_return Failure{received->error().message()};
  std::ofstream out(options.out, std::ios::binary | std::ios::trunc);
  const auto echoed = (*received)->bytes();
  out.write(reinterpret_cast<const char*>(echoed.data()), static_cast<std::streamsize>(echoed.size()));
  if (!out) co_return Failure("cannot write " + options.out);
  co_return Result<void, Failure>();
}

// One connect, its signalling, the NAT test and the echo: the printed line or the failure.
asio::awaitable<Step> probe(const Options& options) {
  auto stream = co_await socket_client::connect_stream(options.target, options.timeout_ms);
  if (!stream) co_return Failure{stream.error().message()};
  std::shared_ptr<webrtc::signalling::SignalLink> link;
  auto* webrtc_stream = dynamic_cast<webrtc::WebRtcStream*>(&stream->transport());
  if (webrtc_stream != nullptr && !options.signal.empty()) {
    auto started = co_await start_signalling(options.signal, *webrtc_stream);
    if (!started) co_return std::move(started).error();
    link = std::move(*started);
  }
  auto line = co_await nat_test(*stream, options);
  if (line && !options.echo.empty()) {
    if (auto echoed = co_await echo_file(*stream, options); !echoed) line = std::move(echoed).error();
  }
  // The peer connection goes before the process does.
  if (webrtc_stream != nullptr) (void)webrtc_stream->peer()->close();
  if (link) link->socket().close();
  co_return line;
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = parse_options(argc, argv);
  if (!options) {
    std::cerr << "usage: transport_probe [--timeout MS] [--count N] [--signal HOST:PORT] [--ice-local ADDR] "
                 "[--echo FILE --out FILE] TARGET\n";
    return 2;
  }
  if (!options->ice_local.empty()) webrtc::set_ice_gathering_addresses_for_testing({options->ice_local});
  asio::io_context io;
  int exit_code = 0;
  auto fail = [&exit_code](const std::string& message) {
    std::cout << "error: " << message << std::endl;
    exit_code = 1;
  };
  // Whatever the probe throws (memory exhausted by a peer) is a failure with its reason, never
  // a silent success.
  auto report_thrown = [&fail](std::exception_ptr thrown) {
    if (!thrown) return;
    try {
      std::rethrow_exception(thrown);
    } catch (const std::bad_alloc&) {
      fail("out of memory");
    } catch (const std::exception& error) {
      fail(error.what());
    }
  };
  asio::co_spawn(
      io,
      [&]() -> asio::awaitable<void> {
        for (std::uint64_t i = 0; i < options->count; ++i) {
          auto line = co_await probe(*options);
          if (!line) {
            fail(line.error().message);
            break;
          }
          std::cout << *line << std::endl;
        }
        io.stop();  // signalling tasks of a WebRTC stream may still wait
      },
      report_thrown);
  try {
    io.run();
  } catch (...) {
    report_thrown(std::current_exception());
  }
  // Background work of the WebRTC runtime may still run: leave without tearing down statics
  // under it.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(exit_code);
}
