#pragma once

namespace vqx::config {

// Switches fixed by the build, read from builtin_settings; each is on only for its exact
// one-character value.

// "register-device" is "N": no API server address is handed out.
bool is_register_device_disabled();
// "disable-change-permanent-password" is "Y": the permanent password cannot be changed.
bool is_change_permanent_password_disabled();
// "disable-unlock-pin" is "Y": the unlock PIN reads as "" and is never written.
bool is_unlock_pin_disabled();

}  // namespace vqx::config
