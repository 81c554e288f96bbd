#include "orlena_brand/brand_step.h"

#include "config/app_name.h"
#include "config/rendezvous.h"
#include "config/settings_map.h"

namespace marovane::brand {

void apply_brand_step(const BrandProfile& profile) {
  if (!profile.branded) return;
  using namespace vqx::config;
  set_app_name(profile.app_name);
  hard_settings().set("conn-type", "incoming");
  hard_settings().set("disable-installation", "Y");
  default_settings().set("enable-keyboard", "Y");
  brand_rendezvous_server().set(profile.host);
  override_settings().set("custom-rendezvous-server", profile.host);
  override_settings().set("relay-server", profile.host + ":21117");
  override_settings().set("key", profile.server_key);
  override_settings().set("api-server", "");
  override_settings().set("allow-auto-update", "N");
  override_settings().set("enable-audio", "N");
  default_display_settings().set("view_style", "adaptive");
  override_display_settings().set("disable_audio", "Y");
  builtin_settings().set("orlena-no-audio", "Y");
  override_local_settings().set("enable-check-update", "N");
}

}  // namespace marovane::brand
