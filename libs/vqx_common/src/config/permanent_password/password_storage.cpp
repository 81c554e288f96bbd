#include "config/permanent_password/password_storage.h"

#include <sodium.h>

#include <span>
#include <vector>

#include "base/base64.h"
#include "base/sodium_ready.h"
#include "base/utf8.h"
#include "config/key_pair.h"
#include "config/stored_secret.h"
#include "log/log.h"
#include "password_security/encrypt_secret.h"
#include "password_security/machine_crypt.h"

namespace vqx::config {
namespace {

using vqx::decode_base64;
using password_security::kStoredSecretVersion;
using password_security::looks_encrypted;

// The sealed inner text of the hashed form: version byte, 24-byte nonce, 16-byte
// authenticator and the 46 characters of "00" + Base64(H).
constexpr std::size_t kSealedHashedSize = 1 + 24 + 16 + 46;

constexpr std::string_view kInvalidStorage = "Invalid permanent password encrypted hash storage";
constexpr std::string_view kSaltRequired = "Permanent password hash storage requires a non-empty salt";

auto logger() { return vqx::log::get("vqx_common::config::permanent_password"); }

std::optional<PasswordHash> hash_of_inner_text(std::string_view inner) {
  if (inner.size() < 2 || !inner.starts_with(kStoredSecretVersion)) return std::nullopt;
  const auto bytes = decode_base64(inner.substr(2));
  if (!bytes || bytes->size() != PasswordHash{}.size()) return std::nullopt;
  PasswordHash hash{};
  std::copy(bytes->begin(), bytes->end(), hash.begin());
  return hash;
}

bool opens_as_legacy(std::string_view storage) {
  return decrypt_or_original(storage, kStoredSecretVersion).decrypted;
}

}  // namespace

PasswordHash hash_permanent_password(std::string_view password, std::string_view salt) {
  vqx::ensure_sodium_ready();
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(password.data()), password.size());
  crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(salt.data()), salt.size());
  PasswordHash hash{};
  crypto_hash_sha256_final(&state, hash.data());
  return hash;
}

OpenedStorage open_hashed_storage(std::string_view storage) {
  if (storage.size() >= 3 && storage.starts_with(kHashedStorageVersion)) {
    if (const auto sealed = decode_base64(storage.substr(kHashedStorageVersion.size()))) {
      if (const auto inner = password_security::machine_crypt(*sealed, false, device_key_fallback())) {
        return {utf8_lossy({reinterpret_cast<const char*>(inner->data()), inner->size()}), true};
      }
    }
  }
  return {std::string(storage), false};
}

std::optional<PasswordHash> decode_hashed_password_storage(std::string_view storage) {
  if (storage.size() < 2 || !storage.starts_with(kHashedStorageVersion)) return std::nullopt;
  const OpenedStorage opened = open_hashed_storage(storage);
  if (!opened.opened) return std::nullopt;
  return hash_of_inner_text(opened.text);
}

bool is_unopenable_hashed_storage(std::string_view storage) {
  if (!storage.starts_with(kHashedStorageVersion)) return false;
  const auto sealed = decode_base64(storage.substr(kHashedStorageVersion.size()));
  return sealed && sealed->size() == kSealedHashedSize && !open_hashed_storage(storage).opened;
}

std::optional<std::string> check_hashed_storage(Config& record) {
  const std::string& storage = record.password;
  if (storage.size() <= 1) return std::nullopt;
  if (storage.starts_with(kStoredSecretVersion)) {
    OpenedSecret legacy = decrypt_or_original(storage, kStoredSecretVersion);
    if (legacy.decrypted) {
      record.password = std::move(legacy.value);
      return std::nullopt;
    }
    if (!looks_encrypted(storage)) return std::nullopt;
    return std::string(kInvalidStorage);
  }
  const OpenedStorage opened = open_hashed_storage(storage);
  // A plain password, or a hashed form that waits for its machine key (kept as it is).
  if (!opened.opened) return std::nullopt;
  if (record.salt.empty()) return std::string(kSaltRequired);
  if (!hash_of_inner_text(opened.text)) return std::string(kInvalidStorage);
  return std::nullopt;
}

bool permanent_password_storage_usable(std::string_view storage, std::size_t salt_length) {
  if (storage.empty()) return false;
  if (decode_hashed_password_storage(storage)) return salt_length > 0;
  if (storage.size() >= 2 && storage.starts_with(kHashedStorageVersion) && open_hashed_storage(storage).opened) {
    logger()->error("Permanent password storage looks current but cannot be decoded as a hash");
    return false;
  }
  // Taking this text as the password would let anyone who read the file connect with it.
  if (is_unopenable_hashed_storage(storage)) {
    logger()->error("Permanent password hash storage cannot be opened with the machine key; no permanent password "
                    "is in force until it opens again");
    return false;
  }
  if (storage.size() == 1 || !storage.starts_with(kStoredSecretVersion) || opens_as_legacy(storage) ||
      !looks_encrypted(storage)) {
    return true;
  }
  logger()->error("Permanent password storage looks encrypted but cannot be decrypted");
  return false;
}

}  // namespace vqx::config
