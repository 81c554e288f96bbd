// account_test_server [--port N] [--users FILE] [--options JSON] [--tls CERT KEY] [--ab FILE]
//                     [--fail PATH STATUS BODY]... [--delay-first METHOD PATH MS]...
//                     [--silent METHOD PATH]... [--audit-guid GUID] [--dump FILE]:
// a stand-in
// account server on 127.0.0.1 for tests and by-hand runs. Prints "listening PORT", then answers
// the account requests until it is stopped: "/api/login" (a password, then with a second factor
// the e-mail or authenticator code), "/api/currentUser" and "/api/logout" with the Bearer tokens
// it gave out, "/api/login-options" (the --options list) and an external sign-in of its own
// ("/api/external-login/start", the sign-in page "/external-login/sign-in" and
// "/api/external-login/query"). Each request is printed as one line, "POST /api/login 200
// user=ana", never with a secret. With --ab it also serves the address books and device groups
// of the books file (see account_books_state.h) to the holders of its tokens, page by page,
// the legacy book compressed when asked; those lines show the query, and "gzip" for a
// compressed answer. The books' edits (POST "/api/ab/peer/add/GUID", DELETE "/api/ab/peer/GUID",
// PUT "/api/ab/peer/update/GUID", POST "/api/ab/tag/add/GUID", PUT "/api/ab/tag/rename/GUID",
// PUT "/api/ab/tag/update/GUID", DELETE "/api/ab/tag/GUID" and the legacy POST "/api/ab") take
// effect when they are answered; their lines add the body's keys, sorted ("keys=hash,id"), or
// "items=N" for a list, never a value. --dump FILE writes the state in the --ab form after each
// write; --delay-first METHOD PATH MS holds the first answer to that request MS milliseconds,
// other requests being answered meanwhile. Each --fail answers every request for PATH with
// STATUS and BODY.
// "/api/switch-grant" answers a device's registration as --switch-grant says (see
// switch_grant_path.h); its line adds " id=ID timestamp=TS" and, with --device-key, whether the
// signature is valid, never the body.
// PUT "/api/audit" takes the note of an audited connection from a holder of its tokens (401
// otherwise); its line adds " guid=GUID note_length=N", never the note, and with --record each
// body is written to DIR/audit-01, ...; GET "/api/audit/conn/active" answers the --audit-guid.
// --silent METHOD PATH reads such requests (recording their bodies) and never answers them.
// `account_test_server --totp SECRET` prints the code an authenticator shows now for the base32
// secret.
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "base/parse_number.h"
#include "stream/asio.h"
#include "vqx_common/testing/account_books_state.h"
#include "vqx_common/testing/audit_path.h"
#include "vqx_common/testing/account_server_state.h"
#include "vqx_common/testing/switch_grant_path.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using Tcp = asio::ip::tcp;
using vqx::testing::AccountBooksState;
using vqx::testing::AccountServerState;
using vqx::testing::AuditPath;
using vqx::testing::SwitchGrantPath;

constexpr std::size_t kBodyLimit = 64 * 1024;
constexpr std::chrono::seconds kIdleLimit{30};

struct Options {
  unsigned short port = 0;
  std::string users_file;
  std::string login_options = "[]";
  std::string certificate;
  std::string key;
  std::string totp_secret;
  std::string books_file;
  struct Failure {
    std::string path;
    int status = 0;
    std::string body;
  };
  std::vector<Failure> failures;
  struct Delay {
    std::string method;
    std::string path;
    int ms = 0;
  };
  std::vector<Delay> delays;
  struct Silence {
    std::string method;
    std::string path;
  };
  std::vector<Silence> silences;
  std::string audit_guid;
  std::string dump_file;
  vqx::testing::SwitchGrantSettings switch_grant;
};

// What the server answers: the account requests, the books and the scripted failures.
struct Served {
  AccountServerState& accounts;
  std::optional<AccountBooksState> books;
  std::vector<Options::Failure> failures;
  SwitchGrantPath switch_grant;
  AuditPath audit;
  // The delays not yet used: each holds only the first answer to its request.
  std::vector<Options::Delay> delays{};
  std::vector<Options::Silence> silences{};
  std::string dump_file{};
};

std::optional<Options> parse_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (const int used = vqx::testing::parse_switch_grant_argument(argc, argv, i, options.switch_grant); used != 0) {
      if (used < 0) return std::nullopt;
      i += used - 1;
    } else if (arg == "--port" && i + 1 < argc) {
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
    } else if (arg == "--ab" && i + 1 < argc) {
      options.books_file = argv[++i];
    } else if (arg == "--fail" && i + 3 < argc) {
      Options::Failure failure;
      failure.path = argv[++i];
      if (!vqx::parse_number(argv[++i], failure.status)) return std::nullopt;
      failure.body = argv[++i];
      options.failures.push_back(std::move(failure));
    } else if (arg == "--delay-first" && i + 3 < argc) {
      Options::Delay delay;
      delay.method = argv[++i];
      delay.path = argv[++i];
      if (!vqx::parse_number(argv[++i], delay.ms) || delay.ms < 0) return std::nullopt;
      options.delays.push_back(std::move(delay));
    } else if (arg == "--silent" && i + 2 < argc) {
      Options::Silence silence;
      silence.method = argv[++i];
      silence.path = argv[++i];
      options.silences.push_back(std::move(silence));
    } else if (arg == "--audit-guid" && i + 1 < argc) {
      options.audit_guid = argv[++i];
    } else if (arg == "--dump" && i + 1 < argc) {
      options.dump_file = argv[++i];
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

// The books' state written whole to a new file that then takes the dump's name, so that a reader
// never sees half of it.
void dump_books(const std::string& file, const nlohmann::json& data) {
  const std::string written = file + ".new";
  {
    std::ofstream out(written, std::ios::trunc);
    out << data.dump(2) << "\n";
    if (!out) {
      std::cerr << "error: cannot write " << written << "\n";
      return;
    }
  }
  if (std::rename(written.c_str(), file.c_str()) != 0) std::cerr << "error: cannot write " << file << "\n";
}

// The milliseconds to hold the answer to this request: the first time a --delay-first names it.
int take_delay(Served& served, const std::string& method, const std::string& path) {
  for (auto it = served.delays.begin(); it != served.delays.end(); ++it) {
    if (it->method != method || it->path != path) continue;
    const int ms = it->ms;
    served.delays.erase(it);
    return ms;
  }
  return 0;
}

// The answer to one request and how its line shows it.
struct ServedAnswer {
  AccountServerState::Answer answer;
  bool show_query = false;
  bool gzip = false;
  std::string details{};  // what the line adds after the status and user
};

bool is_silenced(const Served& served, const AccountServerState::Request& seen) {
  for (const Options::Silence& silence : served.silences) {
    if (silence.method == seen.method && silence.path == seen.path) return true;
  }
  return false;
}

ServedAnswer answer_request(Served& served, const AccountServerState::Request& seen, bool accepts_gzip) {
  for (const Options::Failure& failure : served.failures) {
    if (failure.path == seen.path) return {{failure.status, "application/json", failure.body, ""}, true, false};
  }
  if (AuditPath::serves(seen.path)) {
    const std::optional<std::string> user = served.accounts.user_for_token(seen.authorization);
    if (!user) return {{401, "application/json", R"({"error":"Invalid token"})", ""}, false, false};
    AuditPath::Answer audit = served.audit.handle(seen.method, seen.path, seen.body);
    return {{audit.status, "application/json", std::move(audit.body), *user}, false, false, std::move(audit.details)};
  }
  if (seen.method == "POST" && seen.path == SwitchGrantPath::kPath) {
    SwitchGrantPath::Answer grant = served.switch_grant.handle(seen.body);
    return {{grant.status, grant.content_type, std::move(grant.body), ""}, false, false, std::move(grant.details)};
  }
  if (served.books && AccountBooksState::serves(seen.path)) {
    const std::optional<std::string> user = served.accounts.user_for_token(seen.authorization);
    if (!user) return {{401, "application/json", R"({"error":"Invalid token"})", ""}, true, false};
    const AccountBooksState::Answer books =
        served.books->handle(seen.method, seen.path, seen.query, *user, accepts_gzip, seen.body);
    AccountServerState::Answer answer{books.status, "application/json", books.body, *user};
    if (books.gzip) answer.body = vqx::testing::gzip_compress(answer.body);
    if (books.wrote && !served.dump_file.empty()) dump_books(served.dump_file, served.books->data());
    return {std::move(answer), true, books.gzip, books.details.empty() ? std::string() : " " + books.details};
  }
  return {served.accounts.handle(seen), false, false};
}

template <class Stream>
asio::awaitable<void> serve_requests(Stream& stream, Served& served, bool tls) {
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
    const bool accepts_gzip = std::string(request[http::field::accept_encoding]).find("gzip") != std::string::npos;
    if (is_silenced(served, seen)) {
      // Read and kept, never answered: the client waits until it gives up and goes.
      const ServedAnswer kept = answer_request(served, seen, accepts_gzip);
      report(seen.method + " " + seen.path + " silent" +
             (kept.answer.user.empty() ? std::string() : " user=" + kept.answer.user) + kept.details);
      http::request_parser<http::string_body> next;
      beast::get_lowest_layer(stream).expires_after(kIdleLimit);
      co_await http::async_read(stream, buffer, next, asio::redirect_error(asio::use_awaitable, error));
      co_return;
    }
    // A held answer is worked out when it is sent: a write takes effect then.
    if (const int held = take_delay(served, seen.method, seen.path); held > 0) {
      asio::steady_timer timer(co_await asio::this_coro::executor, std::chrono::milliseconds(held));
      co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, error));
    }
    const ServedAnswer answered = answer_request(served, seen, accepts_gzip);
    const AccountServerState::Answer& answer = answered.answer;
    // The path only, but for the book and group lists: a query may carry a sign-in's code.
    const std::string shown = answered.show_query && !seen.query.empty() ? seen.path + "?" + seen.query : seen.path;
    report(seen.method + " " + shown + " " + std::to_string(answer.status) +
           (answer.user.empty() ? std::string() : " user=" + answer.user) + (answered.gzip ? " gzip" : "") + answered.details);
    http::response<http::string_body> response(static_cast<http::status>(answer.status), request.version());
    response.set(http::field::content_type, answer.content_type);
    if (answered.gzip) response.set(http::field::content_encoding, "gzip");
    response.body() = answer.body;
    response.keep_alive(request.keep_alive());
    response.prepare_payload();
    co_await http::async_write(stream, response, asio::redirect_error(asio::use_awaitable, error));
    if (error || !request.keep_alive()) co_return;
  }
}

asio::awaitable<void> serve(Tcp::socket socket, std::shared_ptr<ssl::context> context, Served& state) {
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

asio::awaitable<void> accept_loop(Tcp::acceptor& acceptor, std::shared_ptr<ssl::context> context, Served& state) {
  while (true) {
    boost::system::error_code error;
    Tcp::socket socket = co_await acceptor.async_accept(asio::redirect_error(asio::use_awaitable, error));
    if (error) continue;
    asio::co_spawn(acceptor.get_executor(), serve(std::move(socket), context, state), asio::detached);
  }
}

int usage() {
  std::cerr << "usage: account_test_server [--port N] [--users FILE] [--options JSON] [--tls CERT KEY] [--ab FILE]\n"
               "                           [--fail PATH STATUS BODY]... [--delay-first METHOD PATH MS]...\n"
               "                           [--silent METHOD PATH]... [--audit-guid GUID] [--dump FILE] "
            << vqx::testing::kSwitchGrantUsage << "\n"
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
  AccountServerState accounts_state(std::move(accounts), login_options, now_seconds);
  Served state{accounts_state,
               std::nullopt,
               options->failures,
               SwitchGrantPath(options->switch_grant),
               AuditPath({options->audit_guid, options->switch_grant.record_dir}),
               options->delays,
               options->silences,
               options->dump_file};
  if (!options->books_file.empty()) {
    std::ifstream file(options->books_file);
    std::stringstream content;
    content << file.rdbuf();
    std::string error;
    state.books = AccountBooksState::parse(content.str(), &error);
    if (!file || !state.books) {
      std::cerr << "error: " << (file ? error : "cannot read " + options->books_file) << "\n";
      return 1;
    }
  }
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
