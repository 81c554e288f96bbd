#include "config/permanent_password/preset_password.h"

#include <sodium.h>

#include <optional>

#include "base/base64.h"
#include "config/permanent_password/password_storage.h"
#include "config/settings_map.h"
#include "password_security/encrypt_secret.h"

namespace vqx::config {
namespace {

std::optional<PasswordHash> preset_hash(std::string_view preset) {
  if (preset.size() < 2 || !preset.starts_with(password_security::kStoredSecretVersion)) return std::nullopt;
  const auto bytes = vqx::decode_base64(preset.substr(2));
  if (!bytes || bytes->size() != PasswordHash{}.size()) return std::nullopt;
  PasswordHash hash{};
  std::copy(bytes->begin(), bytes->end(), hash.begin());
  return hash;
}

}  // namespace

PresetPassword preset_password_and_salt() {
  return {hard_settings().get("password").value_or(""), hard_settings().get("salt").value_or("")};
}

bool preset_password_usable() {
  const PresetPassword preset = preset_password_and_salt();
  if (preset.password.empty()) return false;
  return preset.salt.empty() || preset_hash(preset.password).has_value();
}

bool matches_preset(std::string_view candidate, const PresetPassword& preset) {
  if (preset.salt.empty()) return candidate == preset.password;
  const auto expected = preset_hash(preset.password);
  if (!expected) return false;
  const PasswordHash actual = hash_permanent_password(candidate, preset.salt);
  return sodium_memcmp(actual.data(), expected->data(), actual.size()) == 0;
}

}  // namespace vqx::config
