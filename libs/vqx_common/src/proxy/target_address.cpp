#include "proxy/target_address.h"

#include <charconv>

namespace vqx::proxy {
namespace {

constexpr std::size_t kMaxDomainLength = 255;

std::optional<std::uint16_t> parse_port(std::string_view text, bool allow_plus) {
  if (allow_plus && text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

Socks5Error invalid(std::string_view why) { return {"Target address is invalid: " + std::string(why)}; }

}  // namespace

std::optional<asio::ip::tcp::endpoint> parse_socket_address(std::string_view text) {
  const auto colon = text.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const auto port = parse_port(text.substr(colon + 1), false);
  if (!port) return std::nullopt;
  std::string_view host = text.substr(0, colon);
  boost::system::error_code error;
  if (host.starts_with('[') && host.ends_with(']')) {
    host = host.substr(1, host.size() - 2);
    // A zone index is not taken here.
    if (host.find('%') != std::string_view::npos) return std::nullopt;
    const auto address = asio::ip::make_address_v6(std::string(host), error);
    if (error) return std::nullopt;
    return asio::ip::tcp::endpoint(address, *port);
  }
  const auto address = asio::ip::make_address_v4(std::string(host), error);
  if (error) return std::nullopt;
  return asio::ip::tcp::endpoint(address, *port);
}

Result<TargetAddress, Socks5Error> parse_target_address(std::string_view text) {
  if (const auto address = parse_socket_address(text)) return TargetAddress{*address};
  const auto colon = text.rfind(':');
  if (colon == std::string_view::npos) return invalid("invalid address format");
  const auto port = parse_port(text.substr(colon + 1), true);
  if (!port) return invalid("invalid address format");
  const std::string_view host = text.substr(0, colon);
  if (host.size() > kMaxDomainLength) return invalid("overlong domain");
  return TargetAddress{TargetAddress::Domain{std::string(host), *port}};
}

std::pair<std::string, std::uint16_t> format_host_port(const TargetAddress& target) {
  if (const auto* domain = std::get_if<TargetAddress::Domain>(&target.value)) return {domain->host, domain->port};
  const auto& address = std::get<asio::ip::tcp::endpoint>(target.value);
  const auto ip = address.address();
  return {ip.is_v6() ? "[" + ip.to_string() + "]" : ip.to_string(), address.port()};
}

}  // namespace vqx::proxy
