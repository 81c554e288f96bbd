#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "base/result.h"
#include "config/config.h"
#include "config/config2.h"
#include "trusted_devices/storage/storage_lock.h"

// Root's side of the configuration sync that answers a request without records: root's own
// pair read back (the user's records are stored by trusted_devices/config_sync.h). Runs on a
// blocking thread, except a read that finds everything held in memory.
namespace marovane::ipc {

// Root's Config and Config2 as held in memory, taken under the storage lock so that both come
// from one push; Config2 carries the two trusted-device fields as its file holds them.
// "Invalid configuration file" when the file cannot be read as a Config2.
// The Config2 file is read again only when its identity on disk changed since the last read,
// or when it had changed too shortly before that read for its identity to tell (file_identity.h).
vqx::Result<std::pair<vqx::config::Config, vqx::config::Config2>, std::string> read_synced_pair();

// read_synced_pair() when it needs neither to wait for a lock nor to read a file; nullopt
// otherwise, and the caller takes read_synced_pair() on a blocking thread.
std::optional<std::pair<vqx::config::Config, vqx::config::Config2>> try_read_synced_pair();

// The wall clock the file times are judged against; nullptr restores the system's.
using WallClock = std::function<timespec()>;
void set_synced_pair_wall_clock(WallClock clock);

}  // namespace marovane::ipc
