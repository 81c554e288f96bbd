#pragma once

#include <optional>
#include <string>

#include "config/log_throttle.h"
#include "trusted_devices/config.h"

// Applying a new option map without leaving the stored grants bound to settings that no longer
// hold: a change of "2fa" or "enable-trusted-devices" revokes them, a new expiration period is
// applied to them, any other change reaches the options alone.
namespace marovane::trusted_devices {

// Stores `options` with Config::set_options, or gives the first error met. The caller's
// `auth_settings_changed` (computed before the task started) only decides whether the settings
// are checked first; the change is judged afresh. Runs on a blocking thread.
std::optional<std::string> apply_trusted_device_policy(OptionMap options, bool auth_settings_changed);

// The throttle of the warning on grants left out of sync (one line per 30 s).
vqx::config::LogThrottle& grants_out_of_sync_throttle();

}  // namespace marovane::trusted_devices
