#include "trusted_devices/config_sync.h"

#include "config/config2_store.h"
#include "config/config_record.h"
#include "config/trusted_device_grants.h"
#include "trusted_devices/storage/auth_settings.h"
#include "trusted_devices/storage/storage_lock.h"

namespace marovane::trusted_devices {

using vqx::config::Config;
using vqx::config::Config2;

std::optional<std::string> store_synced_config(Config config, Config2 config2) {
  return trusted_device_storage_lock().run([&]() -> std::optional<std::string> {
    // Refused before anything is stored: putting records back rewrites their files (the ID is
    // sealed afresh), and a field that can never be stored is known from the start.
    if (config2.trusted_devices_v2 && !config2.trusted_devices_v2->is<std::string>()) {
      return std::string("Invalid trusted-device grants field");
    }
    // Kept so that a failure part-way leaves root's records as they were, never the user's
    // settings beside root's older grants under an error reply.
    const Config previous = Config::get();
    const Config2 previous2 = vqx::config::config2_record().read([](const Config2& record) { return record; });

    Config::set(config);
    // The file keeps its own grant fields here; they are copied below once the settings agree.
    vqx::config::store_config2_with_grants(config2);
    const auto settings = read_trusted_device_auth_settings();
    std::optional<std::string> error =
        settings ? vqx::config::store_trusted_device_grants(config2) : std::optional<std::string>(settings.error());
    if (error) {
      Config::set(previous);
      vqx::config::store_config2_with_grants(previous2);
    }
    return error;
  });
}

}  // namespace marovane::trusted_devices
