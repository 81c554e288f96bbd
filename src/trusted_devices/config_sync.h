#pragma once

#include <optional>
#include <string>

#include "config/config.h"
#include "config/config2.h"

namespace marovane::trusted_devices {

// Stores the user's records as root's and copies the user's grant fields once the
// authentication settings read back in sync. All or nothing, under the storage lock: when the
// settings cannot be read or the grant fields cannot be stored, root's Config and Config2 are
// put back as they were and the error is returned. Runs on a blocking thread.
std::optional<std::string> store_synced_config(vqx::config::Config config, vqx::config::Config2 config2);

}  // namespace marovane::trusted_devices
