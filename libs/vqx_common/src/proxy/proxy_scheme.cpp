#include "proxy/proxy_scheme.h"

#include <boost/asio/io_context.hpp>

#include "log/log.h"

namespace vqx::proxy {
namespace {

constexpr std::uint16_t kSocks5DefaultPort = 1080;

// The first address the system resolver gives for host and port; none when it gives none.
Result<std::optional<asio::ip::tcp::endpoint>, stream::IoError> resolve_first(const std::string& host,
                                                                              std::uint16_t port) {
  asio::io_context io;
  asio::ip::tcp::resolver resolver(io);
  boost::system::error_code error;
  const auto results = resolver.resolve(host, std::to_string(port), asio::ip::resolver_base::numeric_service, error);
  if (error) return stream::io_error_from(error);
  if (results.empty()) return std::optional<asio::ip::tcp::endpoint>();
  return std::optional<asio::ip::tcp::endpoint>(results.begin()->endpoint());
}

asio::ip::address_v6 to_address(const std::array<std::uint16_t, 8>& groups) {
  asio::ip::address_v6::bytes_type bytes{};
  for (std::size_t i = 0; i < 8; ++i) {
    bytes[2 * i] = static_cast<unsigned char>(groups[i] >> 8);
    bytes[2 * i + 1] = static_cast<unsigned char>(groups[i] & 0xFF);
  }
  return asio::ip::address_v6(bytes);
}

ProxyError bad_scheme_of(const url::Url& url) {
  return ProxyError::UrlBadScheme{without_userinfo(url.serialize())};
}

std::optional<ProxyAuth> auth_of(const url::Url& url) {
  if (url.password.empty()) return std::nullopt;
  return ProxyAuth{url.username, url.password};
}

Result<Proxy, ProxyError> from_url(const url::Url& url, std::uint64_t timeout_ms) {
  if (url.scheme == "http" || url.scheme == "https") {
    std::string address = url.host->serialize();
    if (url.port) address += ":" + std::to_string(*url.port);
    if (url.scheme == "http") return Proxy{ProxyScheme(ProxyScheme::Http{address, auth_of(url)}), timeout_ms};
    return Proxy{ProxyScheme(ProxyScheme::Https{address, auth_of(url)}), timeout_ms};
  }
  if (url.scheme != "socks5") return ProxyError(ProxyError::UrlBadScheme{url.scheme});
  const std::uint16_t port = url.port.value_or(kSocks5DefaultPort);
  asio::ip::tcp::endpoint address;
  if (url.host->type == url::Host::Type::Ipv6) {
    address = asio::ip::tcp::endpoint(to_address(url.host->ipv6), port);
  } else {
    auto resolved = resolve_first(url.host->serialize(), port);
    if (!resolved) return ProxyError(std::move(resolved).error());
    if (!*resolved) return ProxyError(url::UrlErrorKind::EmptyHost);
    address = **resolved;
  }
  return Proxy{ProxyScheme(ProxyScheme::Socks5{address, auth_of(url)}), timeout_ms};
}

const char* scheme_prefix(HttpVariant variant) { return variant == HttpVariant::Http ? "http://" : "https://"; }

std::uint16_t port_of(const url::Url& url, std::uint16_t default_port) {
  if (url.port) return *url.port;
  return url::default_port(url.scheme).value_or(default_port);
}

}  // namespace

std::string without_userinfo(std::string_view text) {
  const auto at = text.rfind('@');
  return std::string(at == std::string_view::npos ? text : text.substr(at + 1));
}

Result<Proxy, ProxyError> Proxy::parse(std::string_view text, std::uint64_t timeout_ms) {
  auto url = url::parse(text);
  if (url) {
    if (!url->host) return bad_scheme_of(*url);
    return from_url(*url, timeout_ms);
  }
  auto retried = url::parse("socks5://" + std::string(text));
  if (!retried) return ProxyError(retried.error());
  if (!retried->host) return bad_scheme_of(*retried);
  return from_url(*retried, timeout_ms);
}

Result<asio::ip::tcp::endpoint, ProxyError> Proxy::server_addr() const {
  log::get("vqx_common::proxy")->trace("Resolving socket address");
  return std::visit(
      [](const auto& v) -> Result<asio::ip::tcp::endpoint, ProxyError> {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, ProxyScheme::Http>) return parse_proxy_target(HttpVariant::Http, v.address, 80);
        if constexpr (std::is_same_v<V, ProxyScheme::Https>) {
          return parse_proxy_target(HttpVariant::Https, v.address, 443);
        }
        if constexpr (std::is_same_v<V, ProxyScheme::Socks5>) return v.address;
      },
      scheme.value());
}

const std::optional<ProxyAuth>& ProxyScheme::auth() const {
  return std::visit([](const auto& v) -> const std::optional<ProxyAuth>& { return v.auth; }, value_);
}

void ProxyScheme::set_auth(std::string_view username, std::string_view password) {
  std::visit([&](auto& v) { v.auth = ProxyAuth{std::string(username), std::string(password)}; }, value_);
}

Result<std::string, ProxyError> ProxyScheme::host_port() const {
  if (const auto* http = std::get_if<Http>(&value_)) return http_proxy_host_port(HttpVariant::Http, http->address, 80);
  if (const auto* https = std::get_if<Https>(&value_)) {
    return http_proxy_host_port(HttpVariant::Https, https->address, 443);
  }
  const auto& address = std::get<Socks5>(value_).address;
  const auto ip = address.address();
  const std::string host = ip.is_v6() ? "[" + ip.to_string() + "]" : ip.to_string();
  return host + ":" + std::to_string(address.port());
}

Result<std::string, ProxyError> ProxyScheme::host_name() const {
  if (const auto* socks = std::get_if<Socks5>(&value_)) return socks->address.address().to_string();
  const bool http = std::holds_alternative<Http>(value_);
  const std::string& address = http ? std::get<Http>(value_).address : std::get<Https>(value_).address;
  auto url = parse_proxy_url(http ? HttpVariant::Http : HttpVariant::Https, address);
  if (!url) return std::move(url).error();
  return url->host->name();
}

Result<url::Url, ProxyError> parse_proxy_url(HttpVariant variant, std::string_view address) {
  auto url = url::parse(scheme_prefix(variant) + std::string(address));
  if (!url) return ProxyError(url.error());
  return std::move(*url);
}

Result<std::string, ProxyError> http_proxy_host_port(HttpVariant variant, std::string_view address,
                                                     std::uint16_t default_port) {
  auto url = parse_proxy_url(variant, address);
  if (!url) return std::move(url).error();
  return url->host->serialize() + ":" + std::to_string(port_of(*url, default_port));
}

Result<asio::ip::tcp::endpoint, ProxyError> parse_proxy_target(HttpVariant variant, std::string_view address,
                                                               std::uint16_t default_port) {
  auto url = parse_proxy_url(variant, address);
  if (!url) return std::move(url).error();
  const std::uint16_t port = port_of(*url, default_port);
  const url::Host& host = *url->host;
  if (host.type == url::Host::Type::Ipv4) return asio::ip::tcp::endpoint(asio::ip::address_v4(host.ipv4), port);
  if (host.type == url::Host::Type::Ipv6) return asio::ip::tcp::endpoint(to_address(host.ipv6), port);
  auto resolved = resolve_first(host.text, port);
  if (!resolved) return ProxyError(std::move(resolved).error());
  if (!*resolved) return ProxyError(ProxyError::AddressResolutionFailed{std::string(address)});
  return **resolved;
}

}  // namespace vqx::proxy
