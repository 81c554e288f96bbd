#include "behaviours/server_address.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "config/config.h"
#include "config/option_key_names.h"
#include "socket_client/api_server_address.h"

namespace marovane::standin {

namespace {

bool isPort(std::string_view text) {
  if (text.empty() || text.size() > 5) return false;
  if (!std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) return false;
  const int port = std::stoi(std::string(text));
  return port >= 1 && port <= 65535;
}

bool isHostName(std::string_view host) {
  if (host.empty() || host.size() > 253 || host.front() == '.' || host.front() == '-') return false;
  return std::all_of(host.begin(), host.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '-' || c == '_'; });
}

bool isIpv6(std::string_view address) {
  if (address.find(':') == std::string_view::npos) return false;
  return std::all_of(address.begin(), address.end(),
                     [](unsigned char c) { return std::isxdigit(c) || c == ':' || c == '.'; });
}

bool usable(std::string_view address) {
  if (address.empty()) return true;  // no server of one's own: the default is used
  if (address.front() == '[') {
    const auto close = address.find(']');
    if (close == std::string_view::npos || !isIpv6(address.substr(1, close - 1))) return false;
    const std::string_view rest = address.substr(close + 1);
    return rest.empty() || (rest.front() == ':' && isPort(rest.substr(1)));
  }
  if (isIpv6(address) && std::count(address.begin(), address.end(), ':') > 1) return true;
  const auto colon = address.rfind(':');
  if (colon == std::string_view::npos) return isHostName(address);
  return isHostName(address.substr(0, colon)) && isPort(address.substr(colon + 1));
}

}  // namespace

std::string checkServerAddress(const std::string& address) {
  return usable(address) ? std::string() : std::string(kInvalidServerAddress);
}

std::string accountServerAddress(const std::string& api, const std::string& idServer) {
  return vqx::socket_client::derive_api_server_url(api, idServer, "");
}

std::string accountServerAddress() {
  using vqx::config::Config;
  namespace option_keys = vqx::config::option_keys;
  return accountServerAddress(Config::get_option(option_keys::kApiServer),
                              Config::get_option(option_keys::kCustomRendezvousServer));
}

}  // namespace marovane::standin
