#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "base/result.h"
#include "config/config2.h"
#include "proxy/any_error.h"
#include "proxy/proxy_scheme.h"
#include "stream/asio.h"
#include "stream/transport_stream.h"
#include "tcp/byte_stream.h"
#include "tcp/tcp_socket.h"

namespace vqx::socket_client {

namespace asio = boost::asio;

using ConnectResult = Result<stream::TransportStream, proxy::AnyError>;

// Opens the framed TCP channel to `target` (host:port): through the proxy in force when one is
// configured, else directly, trying each resolved address with the whole time-out. Without a
// local address the socket binds the unspecified address of the family in use. `port` says how
// a direct connection without a local port gets one (the connection to a proxy takes its
// port at the connect).
asio::awaitable<ConnectResult> connect_tcp(std::string_view target, std::optional<asio::ip::tcp::endpoint> local_address,
                                           std::uint64_t timeout_ms, tcp::LocalPort port = tcp::LocalPort::AtConnect);

// What the proxy stage leaves: a byte stream that reaches the target, and the local end of the
// TCP connection to the proxy.
struct ProxyTunnel {
  std::unique_ptr<tcp::ByteStream> bytes;
  asio::ip::tcp::endpoint local_address;
};

// The proxy stage of a connect to `target`: the setting applied, TCP to the proxy, then its
// handshake (HTTP CONNECT, TLS and CONNECT to an HTTPS proxy, or SOCKS5), each step within the
// time-out. Its errors are the ones connect_tcp reports for a proxy.
asio::awaitable<Result<ProxyTunnel, proxy::AnyError>> connect_through_proxy(const config::Socks5Server& setting,
                                                                           std::string_view target,
                                                                           std::optional<asio::ip::tcp::endpoint> local_address,
                                                                           std::uint64_t timeout_ms);

// A TCP connection to the proxy server, bound to `local_address`, within the proxy's time-out;
// no-delay is asked for.
asio::awaitable<Result<asio::ip::tcp::socket, proxy::AnyError>> connect_proxy_socket(
    const proxy::Proxy& proxy, asio::ip::tcp::endpoint proxy_address, asio::ip::tcp::endpoint local_address);

}  // namespace vqx::socket_client
