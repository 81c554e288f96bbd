#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "proxy/buffered_stream.h"
#include "proxy/proxy_error.h"
#include "proxy/proxy_scheme.h"
#include "proxy/target_address.h"

namespace vqx::proxy {

// The response header of a proxy may not exceed this many bytes, nor hold more header fields.
inline constexpr std::size_t kMaxResponseHeaderLength = 4096;
inline constexpr std::size_t kMaxResponseHeaders = 16;

// The CONNECT request for host:port, with a Basic Proxy-Authorization line when credentials
// are given (sent exactly as stored).
std::string write_http_connect(const std::optional<ProxyAuth>& auth, std::string_view host, std::uint16_t port);

// Asks the proxy at the other end of `stream` for a tunnel to `target`; on success the
// buffered stream that carried the exchange is the tunnel. Works on a TCP connection as on a
// TLS session to the proxy.
asio::awaitable<Result<std::unique_ptr<BufferedStream>, ProxyError>> http_connect(
    std::unique_ptr<tcp::ByteStream> stream, const std::optional<ProxyAuth>& auth, const TargetAddress& target);

}  // namespace vqx::proxy
