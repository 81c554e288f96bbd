#include "vqxs_http/http_client/testing/scripted_http_server.h"

#include <stdlib.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include "stream/asio.h"
#include "tls/tls_cache.h"

namespace marovane::vqxs_http::testing {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using Tcp = asio::ip::tcp;

}  // namespace

std::string tls_fixtures() { return MAROVANE_TLS_FIXTURES; }

void TlsTestHome::SetUp() {
  ConfigTestHome::SetUp();
  vqx::tls::clear_tls_caches();
  trust_test_root();
}

void TlsTestHome::TearDown() {
  ::unsetenv("SSL_CERT_FILE");
  vqx::tls::clear_tls_caches();
  ConfigTestHome::TearDown();
}

void TlsTestHome::trust_test_root() { ::setenv("SSL_CERT_FILE", (tls_fixtures() + "/test_ca.pem").c_str(), 1); }

void TlsTestHome::distrust_test_root() { ::unsetenv("SSL_CERT_FILE"); }

std::optional<std::string> RecordedRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (beast::iequals(key, beast::string_view(name.data(), name.size()))) return value;
  }
  return std::nullopt;
}

struct ScriptedHttpServer::State {
  asio::io_context io{1};
  Tcp::acceptor acceptor{io};
  std::optional<ssl::context> tls;
  Answer answer;
  Options options;
  std::atomic<int> connections{0};
  mutable std::mutex mutex;
  std::vector<RecordedRequest> requests;
  std::vector<std::shared_ptr<Tcp::socket>> held;  // silent connections, kept open until the end
};

namespace {

template <class Stream>
asio::awaitable<void> exchange(Stream& stream, ScriptedHttpServer::State& state) {
  beast::flat_buffer buffer;
  http::request_parser<http::string_body> parser;
  parser.body_limit(16 << 20);
  boost::system::error_code error;
  co_await http::async_read(stream, buffer, parser, asio::redirect_error(asio::use_awaitable, error));
  if (error) co_return;
  RecordedRequest request;
  const auto& message = parser.get();
  request.method = std::string(message.method_string());
  request.target = std::string(message.target());
  for (const auto& field : message) request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
  request.body = message.body();
  {
    std::lock_guard lock(state.mutex);
    state.requests.push_back(request);
  }
  const auto answer = state.answer(request);
  if (!answer) co_return;
  co_await asio::async_write(stream, asio::buffer(*answer), asio::redirect_error(asio::use_awaitable, error));
}

asio::awaitable<void> serve(Tcp::socket socket, ScriptedHttpServer::State& state) {
  if (!state.tls) {
    co_await exchange(socket, state);
    co_return;
  }
  ssl::stream<Tcp::socket> stream(std::move(socket), *state.tls);
  boost::system::error_code error;
  co_await stream.async_handshake(ssl::stream_base::server, asio::redirect_error(asio::use_awaitable, error));
  if (error) co_return;
  co_await exchange(stream, state);
  co_await stream.async_shutdown(asio::redirect_error(asio::use_awaitable, error));
}

asio::awaitable<void> accept_loop(ScriptedHttpServer::State& state) {
  while (true) {
    boost::system::error_code error;
    Tcp::socket socket = co_await state.acceptor.async_accept(asio::redirect_error(asio::use_awaitable, error));
    if (error) co_return;
    ++state.connections;
    if (state.options.silent) {
      state.held.push_back(std::make_shared<Tcp::socket>(std::move(socket)));
      continue;
    }
    asio::co_spawn(state.io, serve(std::move(socket), state), asio::detached);
  }
}

}  // namespace

ScriptedHttpServer::ScriptedHttpServer(Answer answer) : ScriptedHttpServer(std::move(answer), Options{}) {}

ScriptedHttpServer::ScriptedHttpServer(Answer answer, Options options)
    : state_(std::make_shared<State>()), connections_(state_->connections) {
  state_->answer = std::move(answer);
  state_->options = options;
  if (options.tls) {
    state_->tls.emplace(ssl::context::tls_server);
    state_->tls->use_certificate_chain_file(tls_fixtures() + "/server.pem");
    state_->tls->use_private_key_file(tls_fixtures() + "/server.key", ssl::context::pem);
  }
  const Tcp::endpoint local(asio::ip::make_address("127.0.0.1"), 0);
  state_->acceptor.open(local.protocol());
  state_->acceptor.bind(local);
  state_->acceptor.listen();
  port_ = state_->acceptor.local_endpoint().port();
  asio::co_spawn(state_->io, accept_loop(*state_), asio::detached);
  thread_ = std::thread([state = state_] { state->io.run(); });
}

ScriptedHttpServer::~ScriptedHttpServer() {
  state_->io.stop();
  thread_.join();
}

std::string ScriptedHttpServer::url(std::string_view path) const {
  return std::string(state_->options.tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) +
         std::string(path);
}

std::vector<RecordedRequest> ScriptedHttpServer::requests() const {
  std::lock_guard lock(state_->mutex);
  return state_->requests;
}

std::string ScriptedHttpServer::response(unsigned status, std::string_view body, std::string_view extra_headers) {
  return "HTTP/1.1 " + std::to_string(status) + " Scripted\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n" + std::string(extra_headers) + "\r\n" + std::string(body);
}

}  // namespace marovane::vqxs_http::testing
