#include "socket_client/https_proxy.h"

#include <optional>
#include <string>

#include "log/log.h"
#include "proxy/http_connect.h"
#include "socket_client/connect.h"
#include "socket_client/run_with_timeout.h"
#include "tls/tls_byte_stream.h"
#include "tls/tls_cache.h"
#include "tls/tls_context.h"
#include "tls/tls_names.h"

namespace vqx::socket_client {
namespace {

using Tcp = asio::ip::tcp;
using proxy::AnyError;
using proxy::ProxyError;

auto proxy_log() { return log::get("vqx_common::proxy"); }

// One connection through the HTTPS proxy and the choices it starts from.
struct HttpsProxyRequest {
  std::optional<Tcp::socket> stream;  // an open connection to the proxy, or none
  Tcp::endpoint local_addr;
  Tcp::endpoint proxy_addr;
  const proxy::Proxy* proxy;
  const proxy::TargetAddress* target;
  std::string url;
  bool tls_type_known = false;
  std::optional<bool> accept_invalid;  // none: undecided
  bool system_tls_accept_invalid = false;
};

// How a TLS-and-exchange attempt failed; a rejected certificate is told apart, since only then
// is accepting invalid certificates worth a try.
struct AttemptFailure {
  AttemptFailure(AnyError failure, bool rejected = false)  // NOLINT: implicit, as the time-out needs
      : error(std::move(failure)), certificate_rejected(rejected) {}
  AnyError error;
  bool certificate_rejected = false;
};
using AttemptResult = Result<std::unique_ptr<tcp::ByteStream>, AttemptFailure>;

// TLS with `context`, then CONNECT inside it, all within the proxy's time-out.
template <class TlsError>
asio::awaitable<AttemptResult> tls_and_exchange(Tcp::socket socket, std::shared_ptr<asio::ssl::context> context,
                                                const std::string& server_name, const proxy::Proxy& proxy,
                                                const proxy::TargetAddress& target, TlsError tls_error) {
  auto tls = std::make_unique<tls::TlsByteStream>(std::move(socket), std::move(context));
  tls::TlsByteStream* raw = tls.get();
  auto attempt = [&]() -> asio::awaitable<AttemptResult> {
    auto shaken = co_await raw->handshake(server_name);
    if (!shaken) {
      co_return AttemptFailure{tls_error(shaken.error().error), shaken.error().certificate_rejected};
    }
    auto tunnel = co_await proxy::http_connect(std::move(tls), proxy.scheme.auth(), target);
    if (!tunnel) co_return AttemptFailure{AnyError(std::move(tunnel).error())};
    co_return std::unique_ptr<tcp::ByteStream>(std::move(*tunnel));
  };
  co_return co_await run_with_timeout(proxy.timeout_ms, [raw] { raw->close(); }, attempt());
}

// The attempt with the system TLS set-up; no fallback follows it.
asio::awaitable<TunnelResult> https_proxy_connect(Tcp::socket socket, const proxy::Proxy& proxy, const std::string& url,
                                                  const proxy::TargetAddress& target, bool accept_invalid) {
  const auto deadline = timeout_deadline(proxy.timeout_ms);
  auto context = tls::system_tls_client_config(accept_invalid);
  if (!context) co_return AnyError(ProxyError(proxy::SystemTlsError{context.error()}));
  auto server_name = proxy.scheme.host_name();
  if (!server_name) co_return AnyError(std::move(server_name).error());
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  const proxy::Proxy bounded{proxy.scheme, static_cast<std::uint64_t>(std::max<std::int64_t>(left.count(), 0))};
  auto tunnel = co_await tls_and_exchange(std::move(socket), std::move(*context), *server_name, bounded, target,
                                          [](const boost::system::error_code& error) {
                                            return AnyError(ProxyError(proxy::SystemTlsError{error.message()}));
                                          });
  if (!tunnel) co_return std::move(tunnel).error().error;
  tls::remember_tls_choice(url, tls::TlsType::SystemTls, accept_invalid);
  co_return std::move(*tunnel);
}

// The attempt with the portable TLS set-up, then its fallbacks.
asio::awaitable<TunnelResult> connect_https_proxy(std::unique_ptr<HttpsProxyRequest> request) {
  const proxy::Proxy& proxy = *request->proxy;
  if (!request->stream) {
    auto socket = co_await connect_proxy_socket(proxy, request->proxy_addr, request->local_addr);
    if (!socket) co_return std::move(socket).error();
    request->stream.emplace(std::move(*socket));
  }
  const bool accept_invalid = request->accept_invalid.value_or(false);
  auto attempt = [&]() -> asio::awaitable<AttemptResult> {
    auto server_name = proxy.scheme.host_name();
    if (!server_name) co_return AttemptFailure{AnyError(std::move(server_name).error())};
    if (!tls::is_valid_server_name(*server_name)) {
      co_return AttemptFailure{AnyError(ProxyError(ProxyError::AddressResolutionFailed{"invalid dns name"}))};
    }
    auto context = tls::portable_tls_client_config(accept_invalid);
    if (!context) co_return AttemptFailure{AnyError(ProxyError(std::move(context).error()))};
    co_return co_await tls_and_exchange(std::move(*request->stream), std::move(*context), *server_name, proxy,
                                        *request->target, [](const boost::system::error_code& error) {
                                          return AnyError(ProxyError(stream::io_error_from(error)));
                                        });
  };
  auto tunnel = co_await attempt();
  request->stream.reset();
  if (tunnel) {
    tls::remember_tls_choice(request->url, tls::TlsType::PortableTls, accept_invalid);
    co_return std::move(*tunnel);
  }
  AttemptFailure failure = std::move(tunnel).error();
  if (failure.error.is_deadline_elapsed()) co_return std::move(failure.error);
  const ProxyError* error = failure.error.get_if<ProxyError>();
  if (error == nullptr) co_return std::move(failure.error);

  // Invalid certificates are tried only when a certificate was what failed: any other fault
  // (a refusal, a reset) must not leave the proxy remembered as "accept invalid", nor send
  // credentials over an unverified session.
  if (!request->accept_invalid && failure.certificate_rejected) {
    proxy_log()->warn("Falling back to {} (accept invalid cert) for HTTPS proxy server.", tls::kPortableTlsName);
    auto retry = std::make_unique<HttpsProxyRequest>(HttpsProxyRequest{
        std::nullopt, request->local_addr, request->proxy_addr, request->proxy, request->target, request->url,
        request->tls_type_known, true, request->system_tls_accept_invalid});
    co_return co_await connect_https_proxy(std::move(retry));
  }
  if (!request->tls_type_known) {
    proxy_log()->warn("Falling back to {} for HTTPS proxy server.", tls::kSystemTlsName);
    auto socket = co_await connect_proxy_socket(proxy, request->proxy_addr, request->local_addr);
    if (!socket) co_return std::move(socket).error();
    co_return co_await https_proxy_connect(std::move(*socket), proxy, request->url, *request->target,
                                           request->system_tls_accept_invalid);
  }
  proxy_log()->error("Failed to connect to HTTPS proxy server with {}: {}.", tls::kSystemTlsName, error->debug());
  co_return std::move(failure.error);
}

}  // namespace

asio::awaitable<TunnelResult> connect_through_https_proxy(Tcp::socket socket, Tcp::endpoint local_address,
                                                          Tcp::endpoint proxy_address, const proxy::Proxy& proxy,
                                                          const proxy::TargetAddress& target) {
  auto host_port = proxy.scheme.host_port();
  if (!host_port) co_return AnyError(std::move(host_port).error());
  const std::string url = "https://" + *host_port;
  const auto type = tls::cached_tls_type(url);
  const auto accept_invalid = tls::cached_accept_invalid_cert(url);
  if (type == tls::TlsType::Plain) co_return AnyError::message_only("Unreachable, TlsType::Plain in HTTPS proxy");
  if (type == tls::TlsType::SystemTls) {
    co_return co_await https_proxy_connect(std::move(socket), proxy, url, target, accept_invalid.value_or(false));
  }
  // Built before the wait: GCC 12 may destroy a temporary of a co_await expression twice.
  auto request = std::make_unique<HttpsProxyRequest>(HttpsProxyRequest{std::move(socket), local_address, proxy_address,
                                                                       &proxy, &target, url, type.has_value(),
                                                                       accept_invalid, accept_invalid.value_or(false)});
  co_return co_await connect_https_proxy(std::move(request));
}

}  // namespace vqx::socket_client
