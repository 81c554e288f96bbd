#include "socket_client/address_text.h"

#include <algorithm>
#include <charconv>
#include <regex>
#include <vector>

namespace vqx::socket_client {
namespace {

std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const auto at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + separator.size());
  }
}

std::string with_offset(std::string_view text, std::string_view separator, std::int32_t offset) {
  const auto parts = split(text, separator);
  if (parts.size() != 2) return std::string(text);
  std::int32_t port = 0;
  const auto [end, error] = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), port);
  if (error != std::errc() || end != parts[1].data() + parts[1].size() || port <= 0) return std::string(text);
  return std::string(parts[0]) + std::string(separator) + std::to_string(static_cast<std::int64_t>(port) + offset);
}

}  // namespace

bool is_ipv6_literal(std::string_view text) {
  static const std::regex pattern(
      R"(^((([a-fA-F0-9]{1,4}:{1,2})+[a-fA-F0-9]{1,4})|(\[([a-fA-F0-9]{1,4}:{1,2})+[a-fA-F0-9]{1,4}\]:\d+))$)");
  // The pattern alone takes "cafe:8080" for an address; an address has at least two colons.
  const auto bare = text.starts_with('[') ? text.substr(0, text.rfind(']')) : text;
  if (std::count(bare.begin(), bare.end(), ':') < 2) return false;
  return std::regex_match(text.begin(), text.end(), pattern);
}

std::string host_with_default_port(std::string_view host, std::int32_t port) {
  if (is_ipv6_literal(host)) {
    if (host.starts_with('[')) return std::string(host);
    return "[" + std::string(host) + "]:" + std::to_string(port);
  }
  if (host.find(':') != std::string_view::npos) return std::string(host);
  return std::string(host) + ":" + std::to_string(port);
}

std::string offset_port(std::string_view host_port, std::int32_t offset) {
  if (is_ipv6_literal(host_port)) {
    if (host_port.starts_with('[')) return with_offset(host_port, "]:", offset);
    return std::string(host_port);
  }
  if (host_port.find(':') == std::string_view::npos) return std::string(host_port);
  return with_offset(host_port, ":", offset);
}

}  // namespace vqx::socket_client
