// update_test_server (--tls CERT KEY | --plain) --root DIR [--latest URL] [--port N] [--rate BYTES]:
// a stand-in for the release host and the update-check service on 127.0.0.1, over TLS with the
// PEM certificate chain and key, or over plain HTTP. Prints "listening PORT", then answers GET
// and HEAD with the file under DIR at the request's path (404 when there is none), its bytes at
// most BYTES a second with --rate (a slow release host), and POST "/version/latest" with
// {"url":LATEST} ({} without --latest). Each request is printed as one line: "GET /path 200 SIZE"
// (the bytes sent, 0 for HEAD and errors), "POST /version/latest 200 BODY" (the request's body).
#include <sys/stat.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/parse_number.h"
#include "ipc/json/writer.h"
#include "stream/asio.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using Tcp = asio::ip::tcp;

struct Options {
  std::string certificate;
  std::string key;
  bool plain = false;
  std::filesystem::path root;
  std::optional<std::string> latest;
  unsigned short port = 0;
  std::uint64_t rate = 0;  // bytes a second of a file's body; 0: as fast as the socket takes them
};

std::optional<Options> parse_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--tls" && i + 2 < argc) {
      options.certificate = argv[++i];
      options.key = argv[++i];
    } else if (arg == "--plain") {
      options.plain = true;
    } else if (arg == "--rate" && i + 1 < argc) {
      if (!vqx::parse_number(argv[++i], options.rate) || options.rate == 0) return std::nullopt;
    } else if (arg == "--root" && i + 1 < argc) {
      options.root = argv[++i];
    } else if (arg == "--latest" && i + 1 < argc) {
      options.latest = argv[++i];
    } else if (arg == "--port" && i + 1 < argc) {
      if (!vqx::parse_number(argv[++i], options.port)) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  if (options.certificate.empty() == !options.plain || options.root.empty()) return std::nullopt;
  return options;
}

void report(const std::string& line) {
  std::cout << line << std::endl;  // one flushed line per request, for the test to read
}

// The file a request path names under the root; none for a path that could leave it.
std::optional<std::filesystem::path> file_for(const std::filesystem::path& root, std::string_view target) {
  const std::string_view path = target.substr(0, target.find_first_of("?#"));
  if (path.empty() || path.front() != '/') return std::nullopt;
  std::filesystem::path file = root;
  std::size_t start = 1;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view segment = path.substr(start, end - start);
    if (segment == "..") return std::nullopt;
    if (!segment.empty() && segment != ".") file /= std::string(segment);
    start = end + 1;
  }
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return file;
}

// The file's bytes a tenth of the rate at a time, ten times a second.
template <class Stream>
asio::awaitable<bool> send_slowly(Stream& stream, http::response<http::file_body>& response, const std::filesystem::path& file,
                                  std::uint64_t rate, const std::string& request) {
  boost::system::error_code error;
  http::response_serializer<http::file_body> head(response);
  co_await http::async_write_header(stream, head, asio::redirect_error(asio::use_awaitable, error));
  if (error) co_return false;
  std::ifstream in(file, std::ios::binary);
  std::vector<char> block(std::max<std::uint64_t>(1, rate / 10));
  asio::steady_timer pause(stream.get_executor());
  std::uint64_t sent = 0;
  while (in) {
    in.read(block.data(), std::streamsize(block.size()));
    const std::size_t count = std::size_t(in.gcount());
    if (count == 0) break;
    co_await asio::async_write(stream, asio::buffer(block.data(), count), asio::redirect_error(asio::use_awaitable, error));
    if (error) break;
    sent += count;
    pause.expires_after(std::chrono::milliseconds(100));
    co_await pause.async_wait(asio::redirect_error(asio::use_awaitable, error));
  }
  report(request + " 200 " + std::to_string(sent));
  co_return !error && sent == response.body().size();
}

template <class Stream>
asio::awaitable<bool> answer_file(Stream& stream, const http::request<http::string_body>& request,
                                  const Options& options) {
  const std::string target(request.target());
  const std::string method(request.method_string());
  boost::system::error_code error;
  const auto file = file_for(options.root, target);
  if (!file) {
    http::response<http::string_body> missing(http::status::not_found, 11);
    missing.keep_alive(request.keep_alive());
    missing.prepare_payload();
    report(method + " " + target + " 404 0");
    co_await http::async_write(stream, missing, asio::redirect_error(asio::use_awaitable, error));
    co_return !error;
  }
  http::response<http::file_body> found(http::status::ok, 11);
  found.body().open(file->c_str(), beast::file_mode::scan, error);
  if (error) co_return false;
  const std::uint64_t size = found.body().size();
  found.set(http::field::content_type, "application/octet-stream");
  found.keep_alive(request.keep_alive());
  found.prepare_payload();
  if (request.method() == http::verb::head) {
    http::response_serializer<http::file_body> head(found);
    co_await http::async_write_header(stream, head, asio::redirect_error(asio::use_awaitable, error));
    report(method + " " + target + " 200 0");
    co_return !error;
  }
  if (options.rate == 0) {
    co_await http::async_write(stream, found, asio::redirect_error(asio::use_awaitable, error));
    report(method + " " + target + " 200 " + std::to_string(error ? 0 : size));
    co_return !error;
  }
  co_return co_await send_slowly(stream, found, *file, options.rate, method + " " + target);
}

template <class Stream>
asio::awaitable<bool> answer_check(Stream& stream, const http::request<http::string_body>& request,
                                   const Options& options) {
  marovane::ipc::json::Writer writer;
  writer.begin_object();
  if (options.latest) {
    writer.key("url");
    writer.string(*options.latest);
  }
  writer.end_object();
  http::response<http::string_body> answer(http::status::ok, 11);
  answer.set(http::field::content_type, "application/json");
  answer.body() = writer.take();
  answer.keep_alive(request.keep_alive());
  answer.prepare_payload();
  report("POST " + std::string(request.target()) + " 200 " + request.body());
  boost::system::error_code error;
  co_await http::async_write(stream, answer, asio::redirect_error(asio::use_awaitable, error));
  co_return !error;
}

// Answers the requests of one connection until it ends; false when the stream broke.
template <class Stream>
asio::awaitable<bool> answer_requests(Stream& stream, const Options& options) {
  boost::system::error_code error;
  beast::flat_buffer buffer;
  while (true) {
    http::request_parser<http::string_body> parser;
    parser.body_limit(1 << 20);
    co_await http::async_read(stream, buffer, parser, asio::redirect_error(asio::use_awaitable, error));
    if (error) co_return false;
    const auto& request = parser.get();
    bool open = false;
    if (request.method() == http::verb::post && request.target() == "/version/latest") {
      open = co_await answer_check(stream, request, options);
    } else if (request.method() == http::verb::get || request.method() == http::verb::head) {
      open = co_await answer_file(stream, request, options);
    } else {
      http::response<http::string_body> refused(http::status::method_not_allowed, 11);
      refused.prepare_payload();
      report(std::string(request.method_string()) + " " + std::string(request.target()) + " 405 0");
      co_await http::async_write(stream, refused, asio::redirect_error(asio::use_awaitable, error));
      co_return false;
    }
    if (!open) co_return false;
    if (!request.keep_alive()) break;
  }
  co_return true;
}

asio::awaitable<void> serve(Tcp::socket socket, std::shared_ptr<ssl::context> context, const Options& options) {
  boost::system::error_code error;
  if (!context) {
    if (co_await answer_requests(socket, options)) socket.shutdown(Tcp::socket::shutdown_send, error);
    co_return;
  }
  ssl::stream<Tcp::socket> stream(std::move(socket), *context);
  co_await stream.async_handshake(ssl::stream_base::server, asio::redirect_error(asio::use_awaitable, error));
  if (error) co_return;
  if (co_await answer_requests(stream, options)) {
    co_await stream.async_shutdown(asio::redirect_error(asio::use_awaitable, error));
  }
}

asio::awaitable<void> accept_loop(Tcp::acceptor& acceptor, std::shared_ptr<ssl::context> context, const Options& options) {
  while (true) {
    boost::system::error_code error;
    Tcp::socket socket = co_await acceptor.async_accept(asio::redirect_error(asio::use_awaitable, error));
    if (error) continue;
    asio::co_spawn(acceptor.get_executor(), serve(std::move(socket), context, options), asio::detached);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = parse_options(argc, argv);
  if (!options) {
    std::fprintf(stderr,
                 "usage: update_test_server (--tls CERT KEY | --plain) --root DIR [--latest URL] [--port N] [--rate BYTES]\n");
    return 2;
  }
  std::shared_ptr<ssl::context> context;
  if (!options->plain) {
    context = std::make_shared<ssl::context>(ssl::context::tls_server);
    boost::system::error_code error;
    context->use_certificate_chain_file(options->certificate, error);
    if (!error) context->use_private_key_file(options->key, ssl::context::pem, error);
    if (error) {
      std::fprintf(stderr, "error: %s\n", error.message().c_str());
      return 1;
    }
  }
  asio::io_context io(1);
  Tcp::acceptor acceptor(io, Tcp::endpoint(asio::ip::make_address("127.0.0.1"), options->port));
  report("listening " + std::to_string(acceptor.local_endpoint().port()));
  asio::co_spawn(io, accept_loop(acceptor, context, *options), asio::detached);
  io.run();
  return 0;
}
