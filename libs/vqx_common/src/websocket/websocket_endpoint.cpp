#include "websocket/websocket_endpoint.h"

#include <charconv>
#include <chrono>
#include <regex>
#include <vector>

#include "config/config.h"
#include "config/log_throttle.h"
#include "config/rendezvous.h"
#include "log/log.h"
#include "socket_client/address_text.h"

namespace vqx::websocket {
namespace {

constexpr std::string_view kWebSocketPortOption = "websocket-port";

std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const auto at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + separator.size());
  }
}

// A decimal number with an optional leading sign ("+" only when unsigned), nothing else.
template <class T>
std::optional<T> read_number(std::string_view text, bool minus_allowed) {
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('-') || text.starts_with('+')) return std::nullopt;
  } else if (text.starts_with('-') && !minus_allowed) {
    return std::nullopt;
  }
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool is_ipv4_target(std::string_view text) {
  static const std::regex pattern(
      R"(^(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)(:\d+)?$)");
  return std::regex_match(text.begin(), text.end(), pattern);
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string host_of(const std::string& server) {
  if (auto split_server = parse_host_port(server)) return split_server->first;
  return server;
}

// Whether `host` is one of the configured rendezvous or relay servers.
bool is_configured_server(std::string_view host) {
  const std::string servers[] = {config::rendezvous_server_override().get(),
                                 config::Config::get_option("custom-rendezvous-server"),
                                 config::brand_rendezvous_server().get(), config::Config::get_option("relay-server")};
  for (const std::string& server : servers) {
    if (equal_ignoring_ascii_case(host, host_of(server))) return true;
  }
  return false;
}

void warn_invalid_port(const std::string& value) {
  static config::LogThrottle throttle(std::chrono::seconds(60));
  const auto decision = throttle.should_log();
  if (!decision.permitted) return;
  log::get("vqx_common::websocket")
      ->warn("{}", config::with_count_suffix("Ignoring invalid " + std::string(kWebSocketPortOption) + ": " + value,
                                             decision.count));
}

// ":" and the option "websocket-port" for a configured server's host; "" otherwise.
std::string port_suffix(std::string_view host) {
  const std::string value = config::Config::get_option(kWebSocketPortOption);
  if (value.empty() || !is_configured_server(host)) return "";
  const auto port = read_number<std::uint16_t>(value, /*minus_allowed=*/false);
  if (!port || *port == 0) {
    warn_invalid_port(value);
    return "";
  }
  return ":" + std::to_string(*port);
}

}  // namespace

std::optional<std::pair<std::string, std::int32_t>> parse_host_port(std::string_view text) {
  // The IPv6 test is the one of the address texts, which takes a single colon for host:port.
  const bool ipv6 = socket_client::is_ipv6_literal(text);
  if (ipv6 && !text.starts_with('[')) return std::nullopt;
  const auto parts = split(text, ipv6 ? "]:" : ":");
  if (parts.size() != 2) return std::nullopt;
  const auto port = read_number<std::int32_t>(parts[1], /*minus_allowed=*/true);
  if (!port || *port <= 0) return std::nullopt;
  return std::pair(std::string(parts[0]) + (ipv6 ? "]" : ""), *port);
}

std::string websocket_endpoint(std::string_view target) {
  if (config::Config::get_option("allow-websocket") != "Y") return std::string(target);
  if (target.empty()) return "";
  if (target.starts_with("ws://") || target.starts_with("wss://")) return std::string(target);
  const auto host_port = parse_host_port(target);
  if (!host_port) return std::string(target);
  const auto& [host, port] = *host_port;
  const std::int64_t rendezvous_port = [] {
    const auto server = parse_host_port(config::get_rendezvous_server());
    return server ? server->second : config::kRendezvousPort;
  }();
  const bool rendezvous = port == rendezvous_port || port == rendezvous_port - 1;
  if (is_ipv4_target(target) || socket_client::is_ipv6_literal(target)) {
    const std::int64_t websocket_port = std::int64_t{port} + (port == rendezvous_port - 1 ? 3 : 2);
    return "ws://" + host + ":" + std::to_string(websocket_port);
  }
  const std::string path = rendezvous ? "/ws/id" : "/ws/relay";
  const std::string scheme = config::Config::get_option("api-server").starts_with("https") ? "wss" : "ws";
  return scheme + "://" + host + port_suffix(host) + path;
}

}  // namespace vqx::websocket
