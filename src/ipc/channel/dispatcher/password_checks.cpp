#include "ipc/channel/dispatcher/password_checks.h"

#include <sodium.h>

#include "base/base64.h"
#include "config/builtin_switches.h"
#include "config/config.h"
#include "config/permanent_password/preset_password.h"
#include "config/stored_secret.h"
#include "password_security/encrypt_secret.h"

namespace marovane::ipc {

using vqx::config::PasswordHash;

bool check_permanent_password(std::string_view candidate) {
  if (vqx::config::is_change_permanent_password_disabled()) return false;
  const auto stored = vqx::config::Config::get_password_storage_and_salt();
  if (!stored.storage.empty()) return true;
  if (candidate.empty()) return false;
  const auto preset = decode_password_storage("", stored.salt, false);
  if (!preset) return true;
  const PasswordHash hash = vqx::config::hash_permanent_password(candidate, preset->second);
  return sodium_memcmp(hash.data(), preset->first.data(), hash.size()) != 0;
}

std::optional<std::pair<PasswordHash, std::string>> decode_password_storage(std::string_view storage,
                                                                            std::string_view salt, bool open_first) {
  std::string text(storage);
  if (open_first && text.size() >= 2 && text.starts_with(vqx::password_security::kStoredSecretVersion)) {
    auto opened = vqx::config::decrypt_or_original(text, vqx::password_security::kStoredSecretVersion);
    if (opened.decrypted) text = std::move(opened.value);
  }
  if (text.empty()) {
    const auto preset = vqx::config::preset_password_and_salt();
    if (preset.password.empty()) return std::nullopt;
    if (preset.salt.empty()) {
      return std::pair{vqx::config::hash_permanent_password(preset.password, salt), std::string(salt)};
    }
    if (!preset.password.starts_with(vqx::password_security::kStoredSecretVersion)) return std::nullopt;
    const auto bytes = vqx::decode_base64(std::string_view(preset.password).substr(2));
    if (!bytes || bytes->size() != PasswordHash{}.size()) return std::nullopt;
    PasswordHash hash{};
    std::copy(bytes->begin(), bytes->end(), hash.begin());
    return std::pair{hash, preset.salt};
  }
  if (!vqx::config::permanent_password_storage_usable(text, salt.size())) return std::nullopt;
  if (auto hash = vqx::config::decode_hashed_password_storage(text)) return std::pair{*hash, std::string(salt)};
  return std::pair{vqx::config::hash_permanent_password(text, salt), std::string(salt)};
}

std::string public_key_fingerprint(std::span<const std::uint8_t> key) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  std::size_t written = 0;
  for (const std::uint8_t byte : key) {
    for (const char digit : {kHex[byte >> 4], kHex[byte & 0x0f]}) {
      if (written > 0 && written % 4 == 0) out += ' ';
      out += digit;
      ++written;
    }
  }
  return out;
}

}  // namespace marovane::ipc
