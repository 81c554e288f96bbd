#pragma once

#include <string>

#include "base/result.h"
#include "config/log_throttle.h"
#include "trusted_devices/grants.h"
#include "trusted_devices/storage/auth_settings.h"

// The grants' stored form: the `trusted_devices_v2` field of the Config2 file, "00" followed by
// Base64 of the machine-sealed JSON text (Grants::save, Grants::load, Grants::reset). The older
// `trusted_devices` list in the same file is migrated once and emptied by every store.
namespace marovane::trusted_devices {

// The throttle of the revocation warning (one line per 30 s).
vqx::config::LogThrottle& revocation_warning_throttle();

// Appends the older list's valid devices to `grants` as legacy records under their verifiers,
// skipping those already present; `now` decides validity. The list's own errors ("Could not
// decrypt legacy trusted devices", "Invalid legacy trusted devices") leave `grants` unchanged.
std::optional<std::string> migrate_legacy_devices(Grants& grants, const std::string& legacy_text, std::int64_t now);

}  // namespace marovane::trusted_devices
