#include "websocket/websocket_connect.h"

#include "config/config.h"
#include "log/log.h"
#include "socket_client/connect.h"
#include "socket_client/run_with_timeout.h"
#include "tcp/socket_byte_stream.h"
#include "tls/tls_byte_stream.h"
#include "tls/tls_context.h"
#include "tls/tls_names.h"
#include "url/url.h"
#include "websocket/beast_connection.h"

namespace vqx::websocket {
namespace {

using Tcp = asio::ip::tcp;
using proxy::AnyError;
using stream::IoError;
using stream::IoErrorKind;
namespace ssl = asio::ssl;

auto websocket_log() { return log::get("vqx_common::websocket"); }

// The url as logged: user information could hold a password.
std::string shown_url(const std::string& url) {
  const auto start = url.find("://");
  const std::size_t authority = start == std::string::npos ? 0 : start + 3;
  const auto end = url.find_first_of("/?", authority);
  const auto at = url.rfind('@', end == std::string::npos ? url.size() : end);
  if (at == std::string::npos || at < authority) return url;
  return url.substr(0, authority) + url.substr(at + 1);
}

// The opening handshake's request line and Host header.
struct HandshakeRequest {
  std::string host;    // the url's authority as written, without user information
  std::string target;  // path and query
};

// How an attempt failed. A failure of the proxy stage, or the deadline, ends the connection at
// once; a failure of the library (TCP, TLS, handshake) may fall back to another TLS choice.
struct AttemptFailure {
  AttemptFailure(AnyError failure) : error(std::move(failure)), final(true) {}  // NOLINT: implicit
  AttemptFailure(IoError failure) : error(std::move(failure)), final(true) {}   // NOLINT: implicit
  static AttemptFailure library(std::string description, bool certificate_rejected = false, bool redirect = false) {
    AttemptFailure failure(AnyError::message_only(description));
    failure.final = false;
    failure.description = std::move(description);
    failure.certificate_rejected = certificate_rejected;
    failure.redirect = redirect;
    return failure;
  }
  AnyError error;
  bool final;
  std::string description;            // the library's description of its error
  bool certificate_rejected = false;  // the server's certificate failed verification
  bool redirect = false;              // the server answered the upgrade with a 3xx status
};
template <class T>
using AttemptResult = Result<T, AttemptFailure>;
using ConnectionResult = AttemptResult<std::unique_ptr<WebSocketConnection>>;

// The TLS set-up of an attempt; none for a plain one.
struct TlsSetup {
  std::shared_ptr<ssl::context> context;
};

// Abandons whatever an attempt is waiting on when its deadline passes; the attempt checks
// `fired` between its steps, so that no step starts after the deadline.
struct Abandon {
  Tcp::resolver* resolver = nullptr;
  Tcp::socket* socket = nullptr;
  WebSocketConnection* connection = nullptr;
  bool fired = false;
  void operator()() {
    fired = true;
    boost::system::error_code ignored;
    if (resolver != nullptr) resolver->cancel();
    if (socket != nullptr) socket->cancel(ignored);
    if (connection != nullptr) connection->cancel();
  }
};

// TLS (when set up) and then the opening handshake over a byte stream that reaches the server.
asio::awaitable<ConnectionResult> handshake_over(std::unique_ptr<tcp::ByteStream> bytes, const TlsSetup& tls_setup,
                                                 const std::string& server_name, const HandshakeRequest& request,
                                                 Abandon& abandon) {
  const auto executor = co_await asio::this_coro::executor;
  auto connection = tls_setup.context ? BeastConnection::over_tls(tls_setup.context, executor, std::move(bytes))
                                      : BeastConnection::plain(executor, std::move(bytes));
  abandon.connection = connection.get();
  if (abandon.fired) co_return AttemptFailure(IoError::deadline_elapsed());
  auto secured = co_await connection->tls_client_handshake(server_name);
  if (!secured) co_return AttemptFailure::library(secured.error().description, secured.error().certificate_rejected);
  auto shaken = co_await connection->client_handshake(request.host, request.target);
  if (!shaken) co_return AttemptFailure::library(shaken.error().description, false, shaken.error().redirect);
  co_return std::unique_ptr<WebSocketConnection>(std::move(connection));
}

// The proxy path of one attempt: the proxy stage, then TLS and the handshake over its stream.
asio::awaitable<ConnectionResult> websocket_connect_via_proxy(const HandshakeRequest& request, const TlsSetup& tls_setup,
                                                              const std::string& server_name, const std::string& target,
                                                              std::optional<Tcp::endpoint> local_address,
                                                              const config::Socks5Server& setting, std::uint64_t timeout_ms,
                                                              Abandon& abandon) {
  auto tunnel = co_await socket_client::connect_through_proxy(setting, target, local_address, timeout_ms);
  // The proxy's local address is not kept: a WebSocket through a proxy reports none.
  if (!tunnel) co_return AttemptFailure(std::move(tunnel).error());
  co_return co_await handshake_over(std::move(tunnel->bytes), tls_setup, server_name, request, abandon);
}

// The direct path of one attempt: resolve, TCP to each address in turn (Nagle left on), then
// TLS and the handshake.
// An open connection, and the reason its local address is missing when it should be there.
struct Opened {
  OpenWebSocket open;
  std::optional<IoError> local_error;
};

asio::awaitable<AttemptResult<Opened>> connect_direct(const HandshakeRequest& request, const TlsSetup& tls_setup,
                                                             const std::string& host, std::uint16_t port, Abandon& abandon) {
  const auto executor = co_await asio::this_coro::executor;
  Tcp::resolver resolver(executor);
  abandon.resolver = &resolver;
  boost::system::error_code error;
  const auto addresses = co_await resolver.async_resolve(host, std::to_string(port), Tcp::resolver::numeric_service,
                                                         asio::redirect_error(asio::use_awaitable, error));
  abandon.resolver = nullptr;
  if (abandon.fired) co_return AttemptFailure(IoError::deadline_elapsed());
  if (error) co_return AttemptFailure::library(error.message());
  Tcp::socket socket(executor);
  abandon.socket = &socket;
  error = asio::error::host_not_found;
  for (const auto& entry : addresses) {
    boost::system::error_code ignored;
    socket.close(ignored);
    co_await socket.async_connect(entry.endpoint(), asio::redirect_error(asio::use_awaitable, error));
    if (!error || abandon.fired) break;
  }
  abandon.socket = nullptr;
  if (abandon.fired) co_return AttemptFailure(IoError::deadline_elapsed());
  if (error) co_return AttemptFailure::library(error.message());
  const auto local = socket.local_endpoint(error);
  auto bytes = std::make_unique<tcp::SocketByteStream>(std::move(socket));
  auto connection = co_await handshake_over(std::move(bytes), tls_setup, host, request, abandon);
  if (!connection) co_return std::move(connection).error();
  if (error) co_return Opened{OpenWebSocket{std::move(*connection), std::nullopt}, stream::io_error_from(error)};
  co_return Opened{OpenWebSocket{std::move(*connection), local}, std::nullopt};
}

// The TLS set-up of an attempt; an error ends the connection without fallback.
Result<TlsSetup, AnyError> tls_setup_for(const WebSocketConnectRequest& request, bool wss) {
  if (!wss || request.tls_type == tls::TlsType::Plain) return TlsSetup{};
  const bool accept_invalid = request.accept_invalid.value_or(false);
  if (request.tls_type == tls::TlsType::SystemTls) {
    auto context = tls::system_tls_client_config(accept_invalid);
    if (!context) return AnyError::message_only(context.error());
    return TlsSetup{std::move(*context)};
  }
  auto context = tls::portable_tls_client_config(accept_invalid);
  if (context) return TlsSetup{std::move(*context)};
  websocket_log()->warn("Failed to get client config: {}, fallback to default connector", context.error().message());
  auto fallback = std::make_shared<ssl::context>(ssl::context::tls_client);
  boost::system::error_code ignored;
  fallback->set_default_verify_paths(ignored);
  fallback->set_verify_mode(ssl::verify_peer, ignored);
  return TlsSetup{std::move(fallback)};
}

std::unique_ptr<WebSocketConnectRequest> retry_of(const WebSocketConnectRequest& request, tls::TlsType type,
                                                  bool type_known, std::optional<bool> accept_invalid) {
  auto retry = std::make_unique<WebSocketConnectRequest>(request);
  retry->tls_type = type;
  retry->tls_type_known = type_known;
  retry->accept_invalid = accept_invalid;
  return retry;
}

}  // namespace

asio::awaitable<Result<OpenWebSocket, AnyError>> websocket_connect(std::unique_ptr<WebSocketConnectRequest> request) {
  auto url = url::parse(request->url);
  if (!url) {
    co_return AnyError(IoError(IoErrorKind::Other, "invalid WebSocket URL: " + std::string(url::describe(url.error()))));
  }
  const bool wss = url->scheme == "wss";
  if (!wss && url->scheme != "ws") co_return AnyError(IoError(IoErrorKind::Other, "unsupported URL scheme: " + url->scheme));
  const HandshakeRequest handshake{tls::tls_cache_key(request->url),
                                   (url->path.empty() ? "/" : url->path) + (url->query ? "?" + *url->query : "")};
  auto tls_setup = tls_setup_for(*request, wss);
  if (!tls_setup) co_return std::move(tls_setup).error();
  // The effective TLS kind of this attempt: a ws:// URL has none whatever was asked.
  const tls::TlsType type = wss ? request->tls_type : tls::TlsType::Plain;

  Abandon abandon;
  AttemptResult<Opened> outcome = AttemptFailure(AnyError::message_only(""));
  if (request->proxy) {
    if (!url->host || url->host->type == url::Host::Type::Empty) {
      co_return AnyError(IoError(IoErrorKind::InvalidInput, "Invalid WebSocket URL: no host"));
    }
    const auto port = url->port ? url->port : url::default_port(url->scheme);
    if (!port) co_return AnyError(IoError(IoErrorKind::InvalidInput, "Invalid WebSocket URL scheme"));
    const std::string target = url->host->serialize() + ":" + std::to_string(*port);
    auto via_proxy = [&]() -> asio::awaitable<AttemptResult<Opened>> {
      auto connection = co_await websocket_connect_via_proxy(handshake, *tls_setup, url->host->name(), target,
                                                             request->local_address, *request->proxy,
                                                             request->timeout_ms, abandon);
      if (!connection) co_return std::move(connection).error();
      co_return Opened{OpenWebSocket{std::move(*connection), std::nullopt}, std::nullopt};
    };
    outcome = co_await socket_client::run_with_timeout(request->timeout_ms, [&abandon] { abandon(); }, via_proxy());
  } else {
    if (!url->host) co_return AnyError(IoError(IoErrorKind::InvalidInput, "Invalid WebSocket URL: no host"));
    const std::uint16_t port = url->port.value_or(url::default_port(url->scheme).value_or(80));
    outcome = co_await socket_client::run_with_timeout(
        request->timeout_ms, [&abandon] { abandon(); },
        connect_direct(handshake, *tls_setup, url->host->name(), port, abandon));
  }

  if (outcome) {
    tls::remember_tls_choice(request->url, type, request->accept_invalid.value_or(false));
    // A local address that cannot be read fails the connection; the choice stays remembered.
    if (outcome->local_error) co_return AnyError(std::move(*outcome->local_error));
    co_return std::move(outcome->open);
  }
  AttemptFailure failure = std::move(outcome).error();
  if (failure.final) co_return std::move(failure.error);

  // Invalid certificates are worth a try only when a certificate was what failed: any other
  // fault must not leave the server remembered as "accept invalid".
  const std::string& error = failure.description;
  if (type == tls::TlsType::PortableTls && !request->accept_invalid && failure.certificate_rejected) {
    websocket_log()->warn("WebSocket connection with {} failed, try accept invalid certs: {}, {}", tls::kPortableTlsName,
                          shown_url(request->url), error);
    co_return co_await websocket_connect(retry_of(*request, tls::TlsType::PortableTls, request->tls_type_known, true));
  }
  if (type == tls::TlsType::PortableTls && !request->tls_type_known) {
    websocket_log()->warn("WebSocket connection with {} failed, try {}: {}, {}", tls::kPortableTlsName, tls::kSystemTlsName,
                          shown_url(request->url), error);
    co_return co_await websocket_connect(
        retry_of(*request, tls::TlsType::SystemTls, false, request->entry_accept_invalid));
  }
  if (type == tls::TlsType::SystemTls && !request->accept_invalid && failure.certificate_rejected) {
    websocket_log()->warn("WebSocket connection with {} failed, try accept invalid certs: {}, {}", tls::kSystemTlsName,
                          shown_url(request->url), error);
    co_return co_await websocket_connect(retry_of(*request, tls::TlsType::SystemTls, request->tls_type_known, true));
  }
  websocket_log()->error("WebSocket connection failed with tls_type {}: {}, {}", tls::tls_type_name(type), shown_url(request->url), error);
  if (failure.redirect) {
    co_return AnyError::message_only("WebSocket connection failed (" + error + "). The server may not support WebSocket.");
  }
  co_return AnyError::message_only("WebSocket error: " + error);
}

asio::awaitable<Result<std::unique_ptr<WebSocketStream>, AnyError>> connect_target_stream(
    std::string_view url, std::optional<Tcp::endpoint> local_address, std::uint64_t timeout_ms) {
  auto request = std::make_unique<WebSocketConnectRequest>();
  request->local_address = local_address;
  request->url = std::string(url);
  request->proxy = config::Config::get_socks();
  request->timeout_ms = timeout_ms;
  const auto type = tls::cached_tls_type(request->url);
  const auto accept_invalid = tls::cached_accept_invalid_cert(request->url);
  request->tls_type_known = type.has_value();
  request->tls_type = type.value_or(tls::TlsType::PortableTls);
  request->accept_invalid = accept_invalid;
  request->entry_accept_invalid = accept_invalid;
  auto open = co_await websocket_connect(std::move(request));
  if (!open) co_return std::move(open).error();
  co_return std::make_unique<WebSocketStream>(std::move(open->connection), open->local_address, timeout_ms);
}

}  // namespace vqx::websocket
