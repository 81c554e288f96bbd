// account_test_server [--port N] [--users FILE] [--options JSON] [--tls CERT KEY]: a stand-in
// account server on 127.0.0.1 for tests and by-hand runs. Prints "listening PORT", then answers
// the account requests until it is stopped: "/api/login" (a password, then with a second factor
// the e-mail or authenticator code), "/api/currentUser" and "/api/logout" with the Bearer tokens
// it gave out, "/api/login-options" (the --options list) and an external sign-in of its own
// ("/api/external-login/start", the sign-in page "/external-login/sign-in" and
// "/api/external-login/query"). Each request is printed as one line, "POST /api/login 200
// user=ana", never with a secret. `account_test_server --totp SECRET` prints the code an
// authenticator shows now for the base32 secret.
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "base/parse_number.h"
#include "stream/asio.h"
#include "vqx_common/testing/account_server_state.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using Tcp = asio::ip::tcp;
using vqx::testing::AccountServerState;

constexpr std::size_t kBodyLimit = 64 * 1024;
constexpr std::chrono::seconds kIdleLimit{30};

struct Options {
  unsigned short port = 0;
  std::string users_file;
  std::string login_options = "[]";
  std::string certificate;
  std::string key;
  std::string totp_secret;
};

std::optional<Options> parse_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--port" && i + 1 < argc) {
      if (!vqx::parse_number(argv[++i], options.port)) return std::nullopt;
    } else if (arg == "--users" && i + 1 < argc) {
      options.users_file = argv[++i];
    } else if (arg == "--options" && i + 1 < argc) {
      options.login_options = argv[++i];
    } else if (arg == "--tls" && i + 2 < argc) {
      options.certificate = argv[++i];
      options.key = argv[++i];
    } else if (arg == "--totp" && i + 1 < argc) {
      options.totp_secret = argv[++i];
    } else {
      return std::nullopt;
    }
  }
  return options;
}

std::int64_t now_seconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void report(const std::string& line) { std::cout << line << std::endl; }

template <class Stream>
asio::awaitable<void> serve_requests(Stream& stream, AccountServerState& state, bool tls) {
  beast::flat_buffer buffer;
  while (true) {
    http::request_parser<http::string_body> parser;
    parser.body_limit(kBodyLimit);
    // A client that sends nothing is dropped, its socket closed.
    beast::get_lowest_layer(stream).expires_after(kIdleLimit);
    boost::system::error_code error;
    co_await http::async_read(stream, buffer, parser, asio::redirect_error(asio::use_awaitable, error));
    if (error) co_return;
    const auto& request = parser.get();
    const std::string target(request.target());
    const auto question = target.find('?');
    AccountServerState::Request seen;
    seen.method = std::string(request.method_string());
    seen.path = target.substr(0, question);
    seen.query = question == std::string::npos ? std::string() : target.substr(question + 1);
    seen.authorization = std::string(request[http::field::authorization]);
    seen.host = std::string(request[http::field::host]);
    seen.tls = tls;
    seen.body = request.body();
    const AccountServerState::Answer answer = state.handle(seen);
    // The path only: a query may carry a sign-in's code.
    report(seen.method + " " + seen.path + " " + std::to_string(answer.status) +
           (answer.user.empty() ? std::string() : " user=" + answer.user));
    http::response<http::string_body> response(static_cast<http::status>(answer.status), request.version());
    response.set(http::field::content_type, answer.content_type);
    response.body() = answer.body;
    response.keep_alive(request.keep_alive());
    response.prepare_payload();
    co_await http::async_write(stream, response, asio::redirect_error(asio::use_awaitable, error));
    if (error || !request.keep_alive()) co_return;
  }
}

asio::awaitable<void> serve(Tcp::socket socket, std::shared_ptr<ssl::context> context, AccountServerState& state) {
  if (!context) {
    beast::tcp_stream tcp(std::move(socket));
    co_await serve_requests(tcp, state, false);
    boost::system::error_code ignored;
    tcp.socket().shutdown(Tcp::socket::shutdown_both, ignored);
    co_return;
  }
  beast::ssl_stream<beast::tcp_stream> secured(beast::tcp_stream(std::move(socket)), *context);
  boost::system::error_code error;
  beast::get_lowest_layer(secured).expires_after(kIdleLimit);
  co_await secured.async_handshake(ssl::stream_base::server, asio::redirect_error(asio::use_awaitable, error));
  if (error) co_return;
  co_await serve_requests(secured, state, true);
  co_await secured.async_shutdown(asio::redirect_error(asio::use_awaitable, error));
}

asio::awaitable<void> accept_loop(Tcp::acceptor& acceptor, std::shared_ptr<ssl::context> context,
                                  AccountServerState& state) {
  while (true) {
    boost::system::error_code error;
    Tcp::socket socket = co_await acceptor.async_accept(asio::redirect_error(asio::use_awaitable, error));
    if (error) continue;
    asio::co_spawn(acceptor.get_executor(), serve(std::move(socket), context, state), asio::detached);
  }
}

int usage() {
  std::cerr << "usage: account_test_server [--port N] [--users FILE] [--options JSON] [--tls CERT KEY]\n"
               "       account_test_server --totp SECRET\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = parse_options(argc, argv);
  if (!options) return usage();
  if (!options->totp_secret.empty()) {
    const auto code = vqx::testing::totp_code(options->totp_secret, now_seconds());
    if (!code) {
      std::cerr << "error: the secret is no base32\n";
      return 1;
    }
    std::cout << *code << std::endl;
    return 0;
  }
  std::vector<vqx::testing::TestAccount> accounts;
  if (!options->users_file.empty()) {
    std::ifstream file(options->users_file);
    std::stringstream content;
    content << file.rdbuf();
    std::string error;
    auto parsed = vqx::testing::parse_test_accounts(content.str(), &error);
    if (!file || !parsed) {
      std::cerr << "error: " << (file ? error : "cannot read " + options->users_file) << "\n";
      return 1;
    }
    accounts = std::move(*parsed);
  }
  const auto login_options = nlohmann::json::parse(options->login_options, nullptr, false);
  if (!login_options.is_array()) {
    std::cerr << "error: --options is no JSON list\n";
    return 1;
  }
  std::shared_ptr<ssl::context> context;
  if (!options->certificate.empty()) {
    context = std::make_shared<ssl::context>(ssl::context::tls_server);
    boost::system::error_code error;
    context->use_certificate_chain_file(options->certificate, error);
    if (!error) context->use_private_key_file(options->key, ssl::context::pem, error);
    if (error) {
      std::cerr << "error: " << error.message() << "\n";
      return 1;
    }
  }
  AccountServerState state(std::move(accounts), login_options, now_seconds);
  try {
    asio::io_context io(1);
    Tcp::acceptor acceptor(io, Tcp::endpoint(asio::ip::make_address("127.0.0.1"), options->port));
    report("listening " + std::to_string(acceptor.local_endpoint().port()));
    asio::co_spawn(io, accept_loop(acceptor, context, state), asio::detached);
    io.run();
  } catch (const std::exception& error) {
    std::cerr << "error: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
