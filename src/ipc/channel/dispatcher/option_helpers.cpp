#include "ipc/channel/dispatcher/option_helpers.h"

#include <mutex>

#include "common/nat_test.h"
#include "config/app_name.h"
#include "config/config.h"
#include "config/local/local_config.h"
#include "config/option_key_names.h"
#include "config/rendezvous.h"
#include "ipc/channel/dispatcher/ipc_services.h"
#include "log/log.h"
#include "orlena_brand/brand_profile.h"
#include "url/url.h"

namespace marovane::ipc {
namespace {

constexpr const char* kTarget = "libmarovane::ipc";

// Guards the privacy-mode slot; the registry's own lock is taken inside it.
std::mutex privacy_mode_mutex;

}  // namespace

void retest_nat_if_mode_changed(bool before) {
  common::retest_nat_if_mode_changed(before, [] {
    const auto& start = ipc_services().start_nat_test;
    if (!start) {
      VQX_DEBUG(vqx::log::get(kTarget), "{}", service_unavailable("NAT test"));
      return;
    }
    start();
  });
}

std::string get_local_option_with_defaults(std::string_view key) {
  std::string value = vqx::config::LocalConfig::get_option(key);
  if (key == "lang" && (value == "pt" || value == "br")) return "pt-br";
  if ((key == "enable-webrtc" || key == "enable-udp-punch" || key == "enable-ipv6-punch") && value.empty()) {
    return parse_url_default_http(vqx::config::get_rendezvous_server()) ? "" : "N";
  }
  return value;
}

bool parse_url_default_http(std::string_view text) {
  auto url = vqx::url::parse(text);
  if (!url || !url->host) url = vqx::url::parse("http://" + std::string(text));
  if (!url || !url->host) return false;
  std::string host = url->host->serialize();
  if (host.ends_with('.')) host.pop_back();
  const std::string& domain = brand::build_brand_profile().public_domain;
  if (domain.empty()) return false;
  return host == domain || (host.size() > domain.size() && host.ends_with(domain) &&
                            host[host.size() - domain.size() - 1] == '.');
}

bool is_custom_client() { return vqx::config::app_name() != "Marovane"; }

void switch_privacy_mode_impl(const std::string& key) {
  const auto& services = ipc_services();
  if (!services.privacy_mode_key || !services.install_privacy_mode_impl) {
    VQX_DEBUG(vqx::log::get(kTarget), "{}", service_unavailable("Privacy mode"));
    return;
  }
  std::lock_guard lock(privacy_mode_mutex);
  if (services.privacy_mode_key() == key) return;
  services.install_privacy_mode_impl(key);
}

bool turn_off_privacy_mode(std::int32_t connection_id, const PrivacyModeState& state) {
  const auto& turn_off = ipc_services().turn_off_privacy_mode;
  if (!turn_off) {
    VQX_DEBUG(vqx::log::get(kTarget), "{}", service_unavailable("Privacy mode"));
    return false;
  }
  std::lock_guard lock(privacy_mode_mutex);
  return turn_off(connection_id, state);
}

}  // namespace marovane::ipc
