// switch_grant_test_server [--port N] [--switch-grant MODE] [--device-key BASE64] [--record DIR]:
// the account server's "/api/switch-grant" on 127.0.0.1 over plain HTTP, for tests and by-hand
// runs of the switch-grant registration. Prints "listening PORT", then answers each POST to
// "/api/switch-grant" as MODE says and every other request with 404 and a JSON error. Each
// request is printed as one line: "POST /api/switch-grant 200 id=ID timestamp=TS" with
// " signature=valid|invalid" when a device key is given; never the body or the signature.
#include <boost/asio/io_context.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "base/parse_number.h"
#include "stream/asio.h"
#include "vqx_common/testing/switch_grant_path.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using Tcp = asio::ip::tcp;
using vqx::testing::SwitchGrantPath;

constexpr std::size_t kBodyLimit = 64 * 1024;
constexpr std::chrono::seconds kIdleLimit{30};

struct Options {
  unsigned short port = 0;
  vqx::testing::SwitchGrantSettings switch_grant;
};

std::optional<Options> parse_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc;) {
    const int used = vqx::testing::parse_switch_grant_argument(argc, argv, i, options.switch_grant);
    if (used < 0) return std::nullopt;
    if (used > 0) {
      i += used;
    } else if (std::string_view(argv[i]) == "--port" && i + 1 < argc) {
      if (!vqx::parse_number(argv[i + 1], options.port)) return std::nullopt;
      i += 2;
    } else {
      return std::nullopt;
    }
  }
  return options;
}

void report(const std::string& line) {
  std::cout << line << std::endl;  // one flushed line per request, for the test to read
}

// The request's path without its query.
std::string route_of(const http::request<http::string_body>& request) {
  const std::string target(request.target());
  return target.substr(0, target.find('?'));
}

SwitchGrantPath::Answer answer_for(const http::request<http::string_body>& request, SwitchGrantPath& path) {
  if (request.method() == http::verb::post && route_of(request) == SwitchGrantPath::kPath) {
    return path.handle(request.body());
  }
  SwitchGrantPath::Answer missing;
  missing.status = 404;
  missing.body = R"({"error":"not found"})";
  return missing;
}

asio::awaitable<void> serve(Tcp::socket socket, SwitchGrantPath& path) {
  beast::tcp_stream stream(std::move(socket));
  beast::flat_buffer buffer;
  boost::system::error_code error;
  while (true) {
    http::request_parser<http::string_body> parser;
    parser.body_limit(kBodyLimit);
    stream.expires_after(kIdleLimit);  // a client that sends nothing is dropped
    co_await http::async_read(stream, buffer, parser, asio::redirect_error(asio::use_awaitable, error));
    if (error) break;
    const auto& request = parser.get();
    const SwitchGrantPath::Answer answer = answer_for(request, path);
    report(std::string(request.method_string()) + " " + route_of(request) + " " + std::to_string(answer.status) +
           answer.details);
    http::response<http::string_body> response(static_cast<http::status>(answer.status), request.version());
    response.set(http::field::content_type, answer.content_type);
    response.body() = answer.body;
    response.keep_alive(request.keep_alive());
    response.prepare_payload();
    co_await http::async_write(stream, response, asio::redirect_error(asio::use_awaitable, error));
    if (error || !request.keep_alive()) break;
  }
  stream.socket().shutdown(Tcp::socket::shutdown_both, error);
}

asio::awaitable<void> accept_loop(Tcp::acceptor& acceptor, SwitchGrantPath& path) {
  while (true) {
    boost::system::error_code error;
    Tcp::socket socket = co_await acceptor.async_accept(asio::redirect_error(asio::use_awaitable, error));
    if (error) continue;
    asio::co_spawn(acceptor.get_executor(), serve(std::move(socket), path), asio::detached);
  }
}

}  // namespace

int main(int argc, char** argv) {
  auto options = parse_options(argc, argv);
  if (!options) {
    std::fprintf(stderr, "usage: switch_grant_test_server [--port N] %s\n", vqx::testing::kSwitchGrantUsage.data());
    return 2;
  }
  SwitchGrantPath path(std::move(options->switch_grant));
  asio::io_context io(1);
  Tcp::acceptor acceptor(io, Tcp::endpoint(asio::ip::make_address("127.0.0.1"), options->port));
  report("listening " + std::to_string(acceptor.local_endpoint().port()));
  asio::co_spawn(io, accept_loop(acceptor, path), asio::detached);
  io.run();
  return 0;
}
