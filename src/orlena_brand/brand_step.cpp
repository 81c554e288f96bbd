#include "orlena_brand/brand_step.h"

#include "config/app_name.h"
#include "config/option_key_names.h"
#include "config/rendezvous.h"
#include "config/settings_map.h"

namespace marovane::brand {

void apply_brand_step(const BrandProfile& profile) {
  if (!profile.branded) return;
  using namespace vqx::config;
  using namespace vqx::config::option_keys;
  set_app_name(profile.app_name);
  hard_settings().set(std::string(kConnType), "incoming");
  hard_settings().set(std::string(kDisableInstallation), "Y");
  default_settings().set(std::string(kEnableKeyboard), "Y");
  brand_rendezvous_server().set(profile.host);
  override_settings().set(std::string(kCustomRendezvousServer), profile.host);
  override_settings().set(std::string(kRelayServer), profile.host + ":21117");
  override_settings().set(std::string(kServerKey), profile.server_key);
  override_settings().set(std::string(kApiServer), "");
  override_settings().set(std::string(kAllowAutoUpdate), "N");
  override_settings().set(std::string(kEnableAudio), "N");
  default_display_settings().set(std::string(kViewStyle), "adaptive");
  override_display_settings().set(std::string(kDisableAudio), "Y");
  builtin_settings().set(std::string(kOrlenaNoAudio), "Y");
  override_local_settings().set(std::string(kEnableCheckUpdate), "N");
}

}  // namespace marovane::brand
