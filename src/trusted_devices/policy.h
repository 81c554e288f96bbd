#pragma once

#include <cstdint>

#include "config/log_throttle.h"
#include "trusted_devices/config.h"

// How the three trusted-device options are read: "2fa", "enable-trusted-devices" and
// "trusted-device-expiration-days".
namespace marovane::trusted_devices {

inline constexpr const char* kTwoFactorOption = "2fa";
inline constexpr const char* kEnableTrustedDevicesOption = "enable-trusted-devices";
inline constexpr const char* kExpirationDaysOption = "trusted-device-expiration-days";

// Whether "2fa" or "enable-trusted-devices" differs between the maps: present in one only, or
// with texts that are not byte-for-byte equal.
bool trusted_device_auth_options_changed(const OptionMap& current, const OptionMap& proposed);

// The expiration period in days: 0 (never), 1, 7, 30 or 90, from exactly those texts; a missing
// or empty value gives 90, and any other text 90 with a throttled warning.
std::uint32_t trusted_device_expiration_days(const OptionMap& options);

// The throttle of the invalid-period warning (one line per 30 s).
vqx::config::LogThrottle& invalid_expiration_period_throttle();

}  // namespace marovane::trusted_devices
