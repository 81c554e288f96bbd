#include "socket_client/api_server_address.h"

#include "config/builtin_switches.h"
#include "config/rendezvous.h"
#include "config/settings_map.h"
#include "socket_client/address_text.h"

namespace vqx::socket_client {
namespace {

constexpr int kApiPort = 21114;
constexpr int kPortOffset = -2;
constexpr std::string_view kApiPortSuffix = ":21114";

std::string from_rendezvous_host(const std::string& host) {
  const std::string moved = offset_port(host, kPortOffset);
  if (moved != host) return "http://" + moved;
  const bool bracket = is_ipv6_literal(host) && !host.starts_with('[');
  return "http://" + (bracket ? "[" + host + "]" : host) + ":" + std::to_string(kApiPort);
}

void erase_all(std::string& text, std::string_view piece) {
  for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at)) text.erase(at, piece.size());
}

}  // namespace

std::string get_custom_rendezvous_server(std::string_view custom) {
  if (!custom.empty()) return std::string(custom);
  return config::brand_rendezvous_server().get();
}

std::string derive_api_server_url(std::string_view api, std::string_view custom, std::string_view default_address) {
  if (config::is_register_device_disabled()) return {};
  std::string candidate;
  if (!api.empty()) {
    candidate = api;
  } else if (const std::string host = get_custom_rendezvous_server(custom); !host.empty()) {
    candidate = from_rendezvous_host(host);
  } else {
    candidate = default_address;
  }
  if (candidate.ends_with('/')) candidate.pop_back();
  const bool allow_https_port = config::builtin_settings().get("allow-https-21114").value_or("") == "Y";
  if (candidate.size() >= 6 && candidate.starts_with("https") && candidate.ends_with(kApiPortSuffix) && !allow_https_port) {
    erase_all(candidate, kApiPortSuffix);
  }
  return candidate;
}

}  // namespace vqx::socket_client
