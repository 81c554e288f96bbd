#pragma once

#include <optional>
#include <string>

#include "config/config.h"
#include "config/config2.h"

namespace marovane::trusted_devices {

// Stores the user's records as root's, then copies the user's grant fields once the
// authentication settings read back in sync; all under the storage lock. When a record cannot
// be stored, the error is returned at once and root's records keep what they held. When the
// settings cannot be read or disagree, or the grant fields cannot be stored, the user's settings
// stay stored beside root's own grant fields and the error is returned: the user reconnects
// after the sync. Runs on a blocking thread.
std::optional<std::string> store_synced_config(vqx::config::Config config, vqx::config::Config2 config2);

}  // namespace marovane::trusted_devices
