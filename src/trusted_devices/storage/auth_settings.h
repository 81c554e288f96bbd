#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "trusted_devices/config.h"
#include "trusted_devices/grants.h"

// The authentication settings that trusted-device grants are bound to, and their scope: a
// digest that changes whenever the permanent password, its salt, "2fa" or
// "enable-trusted-devices" changes, so grants made under other settings never match.
namespace marovane::trusted_devices {

inline constexpr const char* kAuthSettingsOutOfSync =
    "Trusted-device authentication settings are out of sync; reconnect after configuration sync";

// Holds the password hash and salt: never log it, nor its scope's inputs.
struct TrustedDeviceAuthSettings {
  std::string salt;
  std::string two_factor;  // option "2fa", "" when unset
  Bytes32 scope{};
  std::uint32_t expiration_days = 0;
  std::optional<Bytes32> password_hash;
  bool enabled = true;  // false only for "enable-trusted-devices" = "N"
};

// The settings for a password storage text, its salt and an option map. `open_sealed_storage`
// lets a machine-sealed "00" storage (as the Config file holds it) be opened first. The scope
// is SHA-256 of the compact [hash or null, salt, 2fa, enabled].
TrustedDeviceAuthSettings build_trusted_device_auth_settings(std::string_view password_storage, std::string_view salt,
                                                             const OptionMap& options, bool open_sealed_storage);

// The settings in memory, provided the Config and Config2 files agree with them;
// kAuthSettingsOutOfSync otherwise, or the files' read errors behind their context texts. Reads
// the files without the configuration locks; the caller holds the storage lock.
vqx::Result<TrustedDeviceAuthSettings, std::string> read_trusted_device_auth_settings();

}  // namespace marovane::trusted_devices
