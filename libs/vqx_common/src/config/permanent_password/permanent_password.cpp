#include <span>

#include "base/base64.h"
#include "config/builtin_switches.h"
#include "config/config.h"
#include "config/config_record.h"
#include "config/key_pair.h"
#include "config/permanent_password/password_storage.h"
#include "config/permanent_password/preset_password.h"
#include "config/permanent_password/salt.h"
#include "config/stored_secret.h"
#include "log/log.h"
#include "password_security/encrypt_secret.h"
#include "password_security/machine_crypt.h"

namespace vqx::config {
namespace {

auto logger() { return vqx::log::get("vqx_common::config::permanent_password"); }

// The hashed form of `password` under `salt`; none when it cannot be sealed.
std::optional<std::string> hashed_storage(std::string_view password, std::string_view salt) {
  using vqx::encode_base64;
  const PasswordHash hash = hash_permanent_password(password, salt);
  const std::string inner = std::string(password_security::kStoredSecretVersion) + encode_base64(hash);
  const auto sealed = password_security::machine_crypt(
      std::span(reinterpret_cast<const std::uint8_t*>(inner.data()), inner.size()), true, device_key_fallback());
  if (!sealed) return std::nullopt;
  return std::string(kHashedStorageVersion) + encode_base64(*sealed);
}

bool counts_as_hashed(std::string_view storage) {
  if (decode_hashed_password_storage(storage) || storage.starts_with(kHashedStorageVersion)) return true;
  return password_security::looks_encrypted(storage) &&
         !decrypt_or_original(storage, password_security::kStoredSecretVersion).decrypted;
}

constexpr const char* kSaltRefusal = "Refusing to set salt because permanent password is hashed";

// A hashed password relies on the salt on record: only an empty salt may be replaced.
bool salt_is_bound(const Config& record) { return !record.salt.empty() && counts_as_hashed(record.password); }

// Gives `record` a new salt unless a hashed password already relies on the one it has.
// The caller holds the record's write lock.
void replace_salt(Config& record, const std::string& salt) {
  if (salt == record.salt) return;
  if (counts_as_hashed(record.password)) {
    if (salt_is_bound(record)) {
      logger()->error(kSaltRefusal);
      return;
    }
    logger()->warn("Salt is empty but permanent password is hashed and salt is empty");
  }
  record.salt = salt;
  Config::store(record);
}

}  // namespace

Config::PasswordStorageAndSalt Config::get_password_storage_and_salt() {
  return config_record().read(
      [](const Config& record) { return PasswordStorageAndSalt{record.password, record.salt}; });
}

bool Config::has_permanent_password() {
  const PasswordStorageAndSalt current = get_password_storage_and_salt();
  if (!current.storage.empty()) return permanent_password_storage_usable(current.storage, current.salt.size());
  return preset_password_usable();
}

bool Config::uses_preset_password() {
  return get_password_storage_and_salt().storage.empty() && preset_password_usable();
}

bool Config::set_permanent_password(const std::string& password) {
  if (is_change_permanent_password_disabled()) return false;
  const PresetPassword preset = preset_password_and_salt();
  if (!password.empty() && !preset.password.empty() && matches_preset(password, preset)) {
    // While nothing is stored the preset is the password in force already.
    if (config_record().read([](const Config& record) { return record.password.empty(); })) return true;
  }
  return config_record().write([&](Config& record) {
    // Everything is worked out on a copy, which replaces the record only once it is stored.
    Config changed = record;
    changed.password.clear();
    if (!password.empty()) {
      // Made and used under the one write lock, so the stored hash always goes with the kept salt.
      if (changed.salt.empty()) changed.salt = make_salt();
      auto hashed = hashed_storage(password, changed.salt);
      if (!hashed) {
        logger()->error("Failed to compute permanent password storage; refusing update");
        return false;
      }
      changed.password = std::move(*hashed);
    }
    if (changed.password == record.password) return true;
    // The password is in force only once it is stored: a password that a restart would forget
    // must not be answered as set, nor its new salt kept (the store logged why it failed).
    if (Config::store(changed)) {
      logger()->error("The permanent password stays unchanged: its store failed");
      return false;
    }
    record = std::move(changed);
    return true;
  });
}

std::string Config::get_salt() {
  std::string salt = config_record().read([](const Config& record) { return record.salt; });
  if (!salt.empty()) return salt;
  // Made and kept under the write lock: a caller never leaves with a salt that a racing
  // caller replaced, so whatever it hashes with is the salt on record.
  return config_record().write([](Config& record) {
    if (record.salt.empty()) replace_salt(record, make_salt());
    return record.salt;
  });
}

void Config::set_salt(const std::string& salt) {
  config_record().write([&](Config& record) { replace_salt(record, salt); });
}

std::optional<std::string> Config::salt_change_refusal(const std::string& salt) {
  return config_record().read([&](const Config& record) -> std::optional<std::string> {
    if (salt == record.salt || !salt_is_bound(record)) return std::nullopt;
    return std::string(kSaltRefusal);
  });
}

}  // namespace vqx::config
