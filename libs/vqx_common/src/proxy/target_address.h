#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "base/result.h"
#include "proxy/socks5_error.h"
#include "stream/asio.h"

namespace vqx::proxy {

namespace asio = boost::asio;

// The endpoint to reach through a proxy: an IP socket address, or a host name (under 256
// bytes) with a port, which the proxy resolves.
struct TargetAddress {
  struct Domain {
    std::string host;
    std::uint16_t port = 0;
    bool operator==(const Domain&) const = default;
  };
  std::variant<asio::ip::tcp::endpoint, Domain> value;
  bool operator==(const TargetAddress&) const = default;
};

// Converts host:port text; fails with "Target address is invalid: " and "invalid address
// format" or "overlong domain".
Result<TargetAddress, Socks5Error> parse_target_address(std::string_view text);

// A socket-address literal (dotted IPv4 with port, bracketed IPv6 with port), or none.
std::optional<asio::ip::tcp::endpoint> parse_socket_address(std::string_view text);

// The host text and port of a CONNECT request: IPv6 addresses in brackets.
std::pair<std::string, std::uint16_t> format_host_port(const TargetAddress& target);

}  // namespace vqx::proxy
