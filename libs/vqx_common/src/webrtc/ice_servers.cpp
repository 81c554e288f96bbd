#include "webrtc/ice_servers.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "base/utf8.h"
#include "log/log.h"
#include "url/percent_encoding.h"
#include "url/url.h"
#include "webrtc/log_target.h"

namespace vqx::webrtc {
namespace {

constexpr std::uint16_t kDefaultPort = 3478;

// The Unicode white space characters (White_Space property) as UTF-8.
constexpr std::array<std::string_view, 25> kWhiteSpace = {
    "\t", "\n", "\v", "\f", "\r", " ", "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80",
    "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85",
    "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8",
    "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};

std::string_view trim_white_space(std::string_view text) {
  for (bool trimmed = true; trimmed && !text.empty();) {
    trimmed = false;
    for (std::string_view space : kWhiteSpace) {
      if (text.starts_with(space)) {
        text.remove_prefix(space.size());
        trimmed = true;
      }
      if (text.ends_with(space)) {
        text.remove_suffix(space.size());
        trimmed = true;
      }
    }
  }
  return text;
}

// A port: 0 to 65535 in decimal with an optional leading "+", nothing else.
std::optional<std::uint16_t> parse_port(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    if (value > 65535) return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

// The entry as a warning names it: without user information, which may hold a password.
std::string_view without_user_info(std::string_view text) {
  const auto at = text.rfind('@');
  return at == std::string_view::npos ? text : text.substr(at + 1);
}

struct HostPort {
  std::string host;
  std::uint16_t port = kDefaultPort;
};

// Host and port of an entry without an authority ("stun:host:port"), read from the text after
// the scheme's colon; none when the entry is skipped.
std::optional<HostPort> host_port_of_path(std::string_view after_scheme) {
  std::string_view t = after_scheme.substr(0, after_scheme.find_first_of("?#"));
  if (t.empty()) return std::nullopt;
  if (t.starts_with('[')) {
    const auto close = t.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    HostPort result{"[" + std::string(t.substr(1, close - 1)) + "]"};
    const std::string_view rest = t.substr(close + 1);
    if (rest.size() > 1 && rest.front() == ':') result.port = parse_port(rest.substr(1)).value_or(kDefaultPort);
    return result;
  }
  const auto colons = std::count(t.begin(), t.end(), ':');
  if (colons >= 2) {
    VQX_WARN(webrtc_log(), "Ignoring ICE server {}: bracket IPv6 literals as [addr]:port", without_user_info(t));
    return std::nullopt;
  }
  const auto colon = t.find(':');
  if (colons == 1 && colon > 0) {
    const auto port = parse_port(t.substr(colon + 1));
    if (!port) {
      VQX_WARN(webrtc_log(), "Ignoring ICE server {}: invalid port", without_user_info(t));
      return std::nullopt;
    }
    return HostPort{std::string(t.substr(0, colon)), *port};
  }
  return HostPort{std::string(t)};
}

bool is_stun_url(std::string_view url) { return url.starts_with("stun:") || url.starts_with("stuns:"); }

}  // namespace

const std::vector<std::string>& default_ice_servers() {
  static const std::vector<std::string> servers = {
      "stun:stun.cloudflare.com:3478",
      "stun:stun.l.google.com:19302",
      "stun:global.stun.twilio.com:3478",
      "stun:stun.nextcloud.com:443",
  };
  return servers;
}

IceServer builtin_stun_entry() { return IceServer{default_ice_servers(), "", ""}; }

std::vector<IceServer> parse_ice_servers(std::string_view option) {
  std::vector<IceServer> servers;
  bool has_stun = false;
  std::size_t start = 0;
  while (start <= option.size()) {
    const auto comma = option.find(',', start);
    const std::string_view piece =
        trim_white_space(option.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    start = comma == std::string_view::npos ? option.size() + 1 : comma + 1;

    auto url = url::parse(piece);
    if (!url) continue;
    const std::string& scheme = url->scheme;
    if (scheme != "stun" && scheme != "stuns" && scheme != "turn" && scheme != "turns") continue;
    HostPort where;
    if (url->host) {
      where = HostPort{url->host->serialize(), url->port.value_or(kDefaultPort)};
    } else {
      auto from_path = host_port_of_path(piece.substr(piece.find(':') + 1));
      if (!from_path) continue;
      where = std::move(*from_path);
    }
    if (where.host.empty()) continue;
    IceServer server;
    server.username = utf8_lossy(url::percent_decode(url->username));
    server.credential = utf8_lossy(url::percent_decode(url->password));
    const std::string port = std::to_string(where.port);
    if ((scheme == "turn" || scheme == "turns") && (server.username.empty() || server.credential.empty())) {
      VQX_WARN(webrtc_log(), "Ignoring TURN server without credentials: {}:{}:{} (use {}://user:pass@host:port)", scheme,
               where.host, port, scheme);
      continue;
    }
    server.urls.push_back(scheme + ":" + where.host + ":" + port);
    has_stun = has_stun || is_stun_url(server.urls.front());
    servers.push_back(std::move(server));
  }
  if (!has_stun) servers.insert(servers.begin(), builtin_stun_entry());
  return servers;
}

}  // namespace vqx::webrtc
