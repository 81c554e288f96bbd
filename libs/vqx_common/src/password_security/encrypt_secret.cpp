#include "password_security/encrypt_secret.h"

#include "base/base64.h"
#include "base/utf8.h"
#include "log/log.h"
#include "password_security/machine_crypt.h"

namespace vqx::password_security {

bool looks_encrypted(std::string_view text) {
  if (text.size() < 3 || !text.starts_with(kStoredSecretVersion)) return false;
  const auto bytes = decode_base64(text.substr(kStoredSecretVersion.size()));
  return bytes && bytes->size() >= 16;
}

Result<std::string, std::string> encrypt_secret(std::string_view secret, const FallbackKey& fallback) {
  using Outcome = Result<std::string, std::string>;
  if (secret.empty()) return Outcome::success(std::string());
  if (looks_encrypted(secret)) {
    vqx::log::get("vqx_common::password_security")->error("Duplicate encryption!");
    return Outcome::success(std::string(secret));
  }
  if (vqx::utf8_char_count(secret) > kMaxSecretChars) {
    return Outcome::failure("Secret too long to seal: more than 128 characters");
  }
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(secret.data()), secret.size());
  const auto sealed = machine_crypt(bytes, true, fallback);
  return Outcome::success(std::string(kStoredSecretVersion) + encode_base64(*sealed));
}

}  // namespace vqx::password_security
