#pragma once

#include <string>
#include <string_view>

namespace vqx::config {

// The password a build can carry in its hard-wired settings ("password" and "salt" of
// hard_settings). With an empty salt the preset is the password itself; with a salt it is
// "00" followed by the Base64 text of SHA-256(password + salt).
struct PresetPassword {
  std::string password;
  std::string salt;
};

PresetPassword preset_password_and_salt();

// A preset is usable when it is set and, with a salt, holds exactly a 32-byte hash.
bool preset_password_usable();

// Whether `candidate` is the preset password (hashes compared in constant time).
bool matches_preset(std::string_view candidate, const PresetPassword& preset);

}  // namespace vqx::config
