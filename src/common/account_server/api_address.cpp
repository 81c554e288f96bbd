#include "common/account_server/api_address.h"

#include <algorithm>
#include <cctype>

#include "common/account_server/shared_options.h"
#include "config/option_key_names.h"
#include "config/settings_map.h"
#include "ipc/channel/dispatcher/option_helpers.h"
#include "orlena_brand/brand_profile.h"
#include "socket_client/api_server_address.h"
#include "url/url.h"

namespace marovane::common {
namespace {

namespace option_keys = vqx::config::option_keys;

// The host of a URL in ASCII lower case; none for a text that is no URL with a host.
std::optional<std::string> lower_host(std::string_view url) {
  const auto parsed = vqx::url::parse(url);
  if (!parsed || !parsed->host) return std::nullopt;
  std::string host = parsed->host->serialize();
  std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
  return host;
}

}  // namespace

std::string get_builtin_option(std::string_view key) {
  return vqx::config::builtin_settings().get(key).value_or("");
}

std::string account_server_address() {
  return vqx::socket_client::derive_api_server_url(lookup_shared_option(option_keys::kApiServer),
                                                   lookup_shared_option(option_keys::kCustomRendezvousServer),
                                                   brand::build_brand_profile().api_server);
}

bool is_tcp_proxy_eligible(std::string_view url) {
  const std::string address = account_server_address();
  if (address.empty() || ipc::parse_url_default_http(address)) return false;
  const auto request_host = lower_host(url);
  const auto server_host = lower_host(address);
  return request_host && server_host && *request_host == *server_host;
}

}  // namespace marovane::common
