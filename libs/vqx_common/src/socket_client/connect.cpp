#include "socket_client/connect.h"

#include <boost/asio/ip/tcp.hpp>

#include "config/config.h"
#include "log/log.h"
#include "proxy/http_connect.h"
#include "proxy/socks5.h"
#include "proxy/target_address.h"
#include "socket_client/https_proxy.h"
#include "socket_client/run_with_timeout.h"
#include "tcp/framed_stream.h"
#include "tcp/socket_byte_stream.h"
#include "tcp/tcp_socket.h"

namespace vqx::socket_client {
namespace {

using Tcp = asio::ip::tcp;
using proxy::AnyError;

auto proxy_log() { return log::get("vqx_common::proxy"); }

Tcp::endpoint unspecified_like(const Tcp::endpoint& address) {
  return address.address().is_v6() ? Tcp::endpoint(Tcp::v6(), 0) : Tcp::endpoint(Tcp::v4(), 0);
}

// Connects an unconnected socket within `timeout_ms`; the socket is closed on failure.
asio::awaitable<stream::Status> connect_within(Tcp::socket& socket, const Tcp::endpoint& address,
                                               std::uint64_t timeout_ms) {
  auto connect = [&]() -> asio::awaitable<stream::Status> {
    boost::system::error_code error;
    co_await socket.async_connect(address, asio::redirect_error(asio::use_awaitable, error));
    if (error) co_return stream::io_error_from(error);
    co_return stream::Status();
  };
  auto result = co_await run_with_timeout(
      timeout_ms, [&socket] { boost::system::error_code ignored; socket.cancel(ignored); }, connect());
  if (!result) {
    boost::system::error_code ignored;
    socket.close(ignored);
  }
  co_return result;
}

void set_no_delay(Tcp::socket& socket) {
  boost::system::error_code ignored;
  socket.set_option(Tcp::no_delay(true), ignored);
}

stream::TransportStream framed(std::unique_ptr<tcp::ByteStream> bytes, Tcp::endpoint local) {
  return stream::TransportStream(std::make_unique<tcp::FramedStream>(std::move(bytes), local));
}

// The target's addresses: a socket-address literal stands for itself, anything else is split
// at its last colon and resolved off the caller's thread.
asio::awaitable<Result<std::vector<Tcp::endpoint>, stream::IoError>> resolve_target(std::string_view target) {
  if (const auto literal = proxy::parse_socket_address(target)) co_return std::vector<Tcp::endpoint>{*literal};
  const auto colon = target.rfind(':');
  if (colon == std::string_view::npos) co_return stream::IoError(stream::IoErrorKind::InvalidInput, "invalid socket address");
  const std::string port_text(target.substr(colon + 1));
  const bool numeric = !port_text.empty() && port_text.size() <= 5 &&
                       std::all_of(port_text.begin(), port_text.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!numeric || std::stoul(port_text) > 65535) {
    co_return stream::IoError(stream::IoErrorKind::InvalidInput, "invalid port value");
  }
  Tcp::resolver resolver(co_await asio::this_coro::executor);
  boost::system::error_code error;
  const std::string host(target.substr(0, colon));
  const auto results = co_await resolver.async_resolve(host, port_text,
                                                       Tcp::resolver::numeric_service,
                                                       asio::redirect_error(asio::use_awaitable, error));
  if (error) co_return stream::io_error_from(error);
  std::vector<Tcp::endpoint> addresses;
  for (const auto& entry : results) addresses.push_back(entry.endpoint());
  co_return addresses;
}

asio::awaitable<ConnectResult> connect_direct(std::string_view target, std::optional<Tcp::endpoint> local_address,
                                              std::uint64_t timeout_ms, tcp::LocalPort port) {
  auto addresses = co_await resolve_target(target);
  if (!addresses) co_return AnyError(std::move(addresses).error());
  const auto executor = co_await asio::this_coro::executor;
  for (const Tcp::endpoint& address : *addresses) {
    auto socket = tcp::create_tcp_socket(executor, local_address.value_or(unspecified_like(address)), port);
    if (!socket) continue;
    if (!co_await connect_within(*socket, address, timeout_ms)) continue;
    set_no_delay(*socket);
    boost::system::error_code error;
    const auto local = socket->local_endpoint(error);
    if (error) co_return AnyError(stream::io_error_from(error));
    co_return framed(std::make_unique<tcp::SocketByteStream>(std::move(*socket)), local);
  }
  co_return AnyError::message_only("Failed to connect to " + std::string(target));
}

}  // namespace

asio::awaitable<Result<ProxyTunnel, AnyError>> connect_through_proxy(const config::Socks5Server& setting,
                                                                    std::string_view target,
                                                                    std::optional<Tcp::endpoint> local_address,
                                                                    std::uint64_t timeout_ms) {
  auto parsed = proxy::Proxy::parse(setting.proxy, timeout_ms);
  if (!parsed) co_return AnyError(std::move(parsed).error());
  proxy::Proxy proxy = std::move(*parsed);
  if (!setting.username.empty() && !setting.password.empty()) proxy.scheme.set_auth(setting.username, setting.password);
  proxy_log()->trace("Connect to proxy server");
  auto proxy_address = proxy.server_addr();
  if (!proxy_address) co_return AnyError(std::move(proxy_address).error());
  auto target_address = proxy::parse_target_address(target);
  if (!target_address) {
    co_return AnyError(proxy::ProxyError(proxy::ProxyError::TargetParse{target_address.error().message}));
  }
  const Tcp::endpoint local = local_address.value_or(unspecified_like(*proxy_address));
  auto socket = co_await connect_proxy_socket(proxy, *proxy_address, local);
  if (!socket) co_return std::move(socket).error();
  boost::system::error_code error;
  const auto socket_local = socket->local_endpoint(error);
  if (error) co_return AnyError(stream::io_error_from(error));
  const std::string shown = proxy_address->address().is_v6()
                                ? "[" + proxy_address->address().to_string() + "]:" + std::to_string(proxy_address->port())
                                : proxy_address->address().to_string() + ":" + std::to_string(proxy_address->port());

  if (std::holds_alternative<proxy::ProxyScheme::Http>(proxy.scheme.value())) {
    proxy_log()->trace("Connect to remote http proxy server: {}", shown);
    auto bytes = std::make_unique<tcp::SocketByteStream>(std::move(*socket));
    tcp::ByteStream* raw = bytes.get();
    auto exchange = [&]() -> asio::awaitable<Result<std::unique_ptr<proxy::BufferedStream>, AnyError>> {
      auto tunnel = co_await proxy::http_connect(std::move(bytes), proxy.scheme.auth(), *target_address);
      if (!tunnel) co_return AnyError(std::move(tunnel).error());
      co_return std::move(*tunnel);
    };
    auto tunnel = co_await run_with_timeout(timeout_ms, [raw] { raw->close(); }, exchange());
    if (!tunnel) co_return std::move(tunnel).error();
    co_return ProxyTunnel{std::move(*tunnel), socket_local};
  }
  if (std::holds_alternative<proxy::ProxyScheme::Https>(proxy.scheme.value())) {
    proxy_log()->trace("Connect to remote https proxy server: {}", shown);
    auto tunnel = co_await connect_through_https_proxy(std::move(*socket), local, *proxy_address, proxy, *target_address);
    if (!tunnel) co_return std::move(tunnel).error();
    co_return ProxyTunnel{std::move(*tunnel), socket_local};
  }
  proxy_log()->trace("Connect to remote socket5 proxy server: {}", shown);
  auto bytes = std::make_unique<tcp::SocketByteStream>(std::move(*socket));
  tcp::ByteStream* raw = bytes.get();
  auto handshake = [&]() -> asio::awaitable<Result<void, AnyError>> {
    auto done = co_await proxy::socks5_connect(*raw, *target_address, proxy.scheme.auth());
    if (!done) co_return std::visit([](auto error) { return AnyError(std::move(error)); }, std::move(done).error());
    co_return Result<void, AnyError>();
  };
  auto done = co_await run_with_timeout(timeout_ms, [raw] { raw->close(); }, handshake());
  if (!done) co_return std::move(done).error();
  co_return ProxyTunnel{std::move(bytes), socket_local};
}


asio::awaitable<Result<Tcp::socket, AnyError>> connect_proxy_socket(const proxy::Proxy& proxy, Tcp::endpoint proxy_address,
                                                                    Tcp::endpoint local_address) {
  auto socket = tcp::create_tcp_socket(co_await asio::this_coro::executor, local_address);
  if (!socket) co_return AnyError(std::move(socket).error());
  auto connected = co_await connect_within(*socket, proxy_address, proxy.timeout_ms);
  if (!connected) co_return AnyError(std::move(connected).error());
  set_no_delay(*socket);
  co_return std::move(*socket);
}

asio::awaitable<ConnectResult> connect_tcp(std::string_view target, std::optional<Tcp::endpoint> local_address,
                                           std::uint64_t timeout_ms, tcp::LocalPort port) {
  const std::string target_text(target);  // the caller's text may not outlive the first wait
  const auto setting = config::Config::get_socks();
  if (!setting) co_return co_await connect_direct(target_text, local_address, timeout_ms, port);
  auto tunnel = co_await connect_through_proxy(*setting, target_text, local_address, timeout_ms);
  if (!tunnel) co_return std::move(tunnel).error();
  co_return framed(std::move(tunnel->bytes), tunnel->local_address);
}

}  // namespace vqx::socket_client
