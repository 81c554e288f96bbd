// transport_probe [--timeout MS] [--count N] TARGET: with the configuration of the HOME it runs
// under (the proxy record and the options among it), opens a stream to TARGET N times as the
// daemon would (framed TCP, WebSocket or WebRTC by the form of the target and the option
// "allow-websocket") and asks a NAT test of the server on each. Prints "NatTestResponse port=P local=ADDR" per connect; at the
// first failure "error: " and the message, exit 1. Proxy and WebSocket log lines go to standard error.
#include <boost/asio/io_context.hpp>

#include <exception>
#include <iostream>
#include <new>
#include <sstream>
#include <string>
#include <string_view>

#include "base/parse_number.h"
#include "protos/rendezvous_envelope.h"
#include "socket_client/stream_connect/connect_stream.h"
#include "stream/deadline.h"

namespace {

namespace asio = boost::asio;
using namespace vqx;

struct Options {
  std::uint64_t timeout_ms = 3000;
  std::uint64_t count = 1;
  std::string target;
};

std::optional<Options> parse_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--timeout" && i + 1 < argc) {
      if (!parse_number(argv[++i], options.timeout_ms)) return std::nullopt;
    } else if (arg == "--count" && i + 1 < argc) {
      if (!parse_number(argv[++i], options.count)) return std::nullopt;
    } else if (options.target.empty() && !arg.starts_with("--")) {
      options.target = arg;
    } else {
      return std::nullopt;
    }
  }
  if (options.target.empty()) return std::nullopt;
  return options;
}

struct Failure {
  explicit Failure(std::string text) : message(std::move(text)) {}
  std::string message;
};

// One connect and NAT test: the printed line, or the error's message.
asio::awaitable<Result<std::string, Failure>> probe(const Options& options) {
  auto stream = co_await socket_client::connect_stream(options.target, options.timeout_ms);
  if (!stream) co_return Failure{stream.error().message()};
  const auto local = stream->transport().local_address();
  const protos::RendezvousEnvelope request(protos::NatTestRequest{});
  auto sent = co_await stream->send(request);
  if (!sent) co_return Failure{sent.error().message()};
  // The transport's own receive tells an end of the stream from a time-out.
  auto received = co_await stream->transport().next(stream::deadline_after(options.timeout_ms));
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
  co_return Result<std::string, Failure>::success(line.str());
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = parse_options(argc, argv);
  if (!options) {
    std::cerr << "usage: transport_probe [--timeout MS] [--count N] TARGET\n";
    return 2;
  }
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
            co_return;
          }
          std::cout << *line << std::endl;
        }
      },
      report_thrown);
  try {
    io.run();
  } catch (...) {
    report_thrown(std::current_exception());
  }
  return exit_code;
}
