#include "config/stored_secret.h"

#include "base/base64.h"
#include "base/utf8.h"
#include "config/key_pair.h"
#include "log/log.h"
#include "password_security/encrypt_secret.h"
#include "password_security/machine_crypt.h"

namespace vqx::config {
namespace {

using password_security::kStoredSecretVersion;

bool is_unopenable_seal(std::string_view stored) {
  return password_security::looks_encrypted(stored) && !decrypt_or_original(stored, kStoredSecretVersion).decrypted;
}

}  // namespace

OpenedSecret decrypt_or_original(std::string_view stored, std::string_view wanted_version) {
  if (stored.size() > 2 && stored.starts_with(kStoredSecretVersion)) {
    if (const auto sealed = vqx::decode_base64(stored.substr(2))) {
      if (const auto plain = password_security::machine_crypt(*sealed, false, device_key_fallback())) {
        const std::string_view bytes(reinterpret_cast<const char*>(plain->data()), plain->size());
        return {utf8_lossy(bytes), true, wanted_version != kStoredSecretVersion};
      }
    }
  }
  const bool store_again = !stored.empty() && !password_security::looks_encrypted(stored);
  return {std::string(stored), false, store_again};
}

Result<std::string, std::string> keep_or_encrypt_secret(std::string_view plain, std::string_view previous_stored) {
  const OpenedSecret previous = decrypt_or_original(previous_stored, kStoredSecretVersion);
  if (previous.decrypted && previous.value == plain) {
    return Result<std::string, std::string>::success(std::string(previous_stored));
  }
  return password_security::encrypt_secret(plain, device_key_fallback());
}

OpenedSecret open_stored_secret(std::string_view stored, std::string_view field) {
  OpenedSecret opened = decrypt_or_original(stored, kStoredSecretVersion);
  if (!opened.decrypted && password_security::looks_encrypted(stored)) {
    vqx::log::get("vqx_common::config")
        ->error("Failed to decrypt the stored {} on this machine; treating it as unset", field);
    opened.value.clear();
  }
  return opened;
}

std::string secret_to_store(std::string_view plain, std::string_view previous_stored, std::string_view field) {
  if (plain.empty() && is_unopenable_seal(previous_stored)) return std::string(previous_stored);
  auto text = keep_or_encrypt_secret(plain, previous_stored);
  if (text) return std::move(text).value();
  vqx::log::get("vqx_common::config")->error("Refusing to store {}: {}; keeping the stored value", field, text.error());
  return std::string(previous_stored);
}

}  // namespace vqx::config
