#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/result.h"
#include "proxy/proxy_error.h"
#include "stream/asio.h"
#include "url/url.h"

namespace vqx::proxy {

namespace asio = boost::asio;

// Credentials for the proxy, kept as given (from a URL still percent-encoded).
struct ProxyAuth {
  std::string username;
  std::string password;
  bool operator==(const ProxyAuth&) const = default;
};

enum class HttpVariant { Http, Https };

// Which proxy, where, and with which credentials. The address of an HTTP or HTTPS proxy is its
// URL's host with the port unless the port is the scheme's default; a SOCKS5 proxy's host is
// resolved when the setting is parsed.
class ProxyScheme {
 public:
  struct Http {
    std::string address;
    std::optional<ProxyAuth> auth;
  };
  struct Https {
    std::string address;
    std::optional<ProxyAuth> auth;
  };
  struct Socks5 {
    asio::ip::tcp::endpoint address;
    std::optional<ProxyAuth> auth;
  };
  using Value = std::variant<Http, Https, Socks5>;

  explicit ProxyScheme(Value value) : value_(std::move(value)) {}

  const Value& value() const { return value_; }
  const std::optional<ProxyAuth>& auth() const;
  // Replaces the credentials by copies of the two texts, unchecked.
  void set_auth(std::string_view username, std::string_view password);
  // The proxy server's host:port, with the scheme's default port when the setting names none.
  Result<std::string, ProxyError> host_port() const;
  // The proxy server's host: a domain, a dotted IPv4 address, or an IPv6 address without brackets.
  Result<std::string, ProxyError> host_name() const;

 private:
  Value value_;
};

// A parsed proxy setting with the time-out in milliseconds that bounds each connection step.
struct Proxy {
  ProxyScheme scheme;
  std::uint64_t timeout_ms = 0;

  // Reads a proxy text: a URL of the http, https or socks5 scheme, or an address without
  // scheme, read as socks5. Blocks while the system resolver looks up a SOCKS5 host name.
  static Result<Proxy, ProxyError> parse(std::string_view text, std::uint64_t timeout_ms);
  // The socket address to open a TCP connection to; resolves an HTTP(S) proxy's name, blocking.
  Result<asio::ip::tcp::endpoint, ProxyError> server_addr() const;
};

Result<url::Url, ProxyError> parse_proxy_url(HttpVariant variant, std::string_view address);
Result<std::string, ProxyError> http_proxy_host_port(HttpVariant variant, std::string_view address,
                                                     std::uint16_t default_port);
Result<asio::ip::tcp::endpoint, ProxyError> parse_proxy_target(HttpVariant variant, std::string_view address,
                                                               std::uint16_t default_port);

// The text with everything up to its last "@" left out, so no user name or password reaches an
// error text or a log line.
std::string without_userinfo(std::string_view text);

}  // namespace vqx::proxy
