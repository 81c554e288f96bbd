#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "config/log_throttle.h"
#include "ipc/trusted_device_messages.h"
#include "trusted_devices/grants.h"

// The management commands a local process sends over IPC: list the trusted devices, revoke all
// or some of their grants, renew some. Each command is one pass under the storage lock.
namespace marovane::trusted_devices {

inline constexpr const char* kGrantsOutOfSync = "Trusted-device grants are out of sync; restart the host to synchronize";

// Runs one command on a blocking thread. Device names, ids and record ids go only into the
// reply, never into a log line.
vqx::Result<ipc::TrustedDeviceReply, std::string> run_trusted_device_job(const ipc::TrustedDeviceCommand& command);

// The stored grants, provided they are bound to `scope` (an empty store is bound to it first),
// pruned at the current time; kGrantsOutOfSync otherwise. The caller holds the storage lock.
vqx::Result<Grants, std::string> load_scoped_grants(const Bytes32& scope);

struct ValidRecord {
  const Record* record;
  Bytes32 record_id;
};

// The records valid at `now`, in list order, the first of each record id only.
std::vector<ValidRecord> unique_valid_records(const Grants& grants, std::int64_t now);

// {"devices":[...]} with the keys of each device in the order "expires_at", "id", "name",
// "platform", "record_id", "time"; compact.
std::string device_list_text(const std::vector<ValidRecord>& devices);

// The throttle of Clear's warning on unreadable settings (one line per 30 s).
vqx::config::LogThrottle& clear_without_scope_throttle();

}  // namespace marovane::trusted_devices
