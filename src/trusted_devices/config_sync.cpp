#include "trusted_devices/config_sync.h"

#include "config/config2_store.h"
#include "config/trusted_device_grants.h"
#include "trusted_devices/storage/auth_settings.h"
#include "trusted_devices/storage/storage_lock.h"

namespace marovane::trusted_devices {

using vqx::config::Config;
using vqx::config::Config2;

std::optional<std::string> store_synced_config(Config config, Config2 config2) {
  return trusted_device_storage_lock().run([&]() -> std::optional<std::string> {
    // A record that could not be stored is no sync: the user's side hears of it and syncs again.
    if (auto stored = Config::set(config); !stored) return std::move(stored).error();
    // The file keeps its own grant fields here; they are copied below once the settings agree.
    if (auto stored = vqx::config::store_config2_with_grants(config2); !stored) return std::move(stored).error();
    if (const auto settings = read_trusted_device_auth_settings(); !settings) return settings.error();
    return vqx::config::store_trusted_device_grants(config2);
  });
}

}  // namespace marovane::trusted_devices
