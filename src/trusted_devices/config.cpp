#include "trusted_devices/config.h"

#include "config/settings_map.h"

namespace marovane::trusted_devices {

OptionMap effective_options_snapshot(OptionMap options) {
  OptionMap snapshot;
  for (auto& [key, value] : vqx::config::default_settings().snapshot())
    snapshot.insert_or_assign(key, std::move(value));
  for (auto& [key, value] : options) snapshot.insert_or_assign(key, std::move(value));
  for (auto& [key, value] : vqx::config::override_settings().snapshot())
    snapshot.insert_or_assign(key, std::move(value));
  return snapshot;
}

}  // namespace marovane::trusted_devices
