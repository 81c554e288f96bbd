#include "fingerprint/fingerprint_key.h"

#include "fingerprint/fingerprint_key_setting.h"
#include "log/log.h"

namespace vqx::fingerprint {

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<FingerprintKey> parse_fingerprint_key(std::string_view hex) {
  FingerprintKey key{};
  if (hex.size() != key.size() * 2) return std::nullopt;
  for (std::size_t i = 0; i < key.size(); ++i) {
    const int high = hex_digit(hex[2 * i]);
    const int low = hex_digit(hex[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    key[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return key;
}

FingerprintKey fingerprint_key() {
  const std::string configured = configured_fingerprint_key_text();
  if (configured.empty()) return kDefaultFingerprintKey;
  if (const auto key = parse_fingerprint_key(configured)) return *key;
  // The value itself is a secret and stays out of the log.
  vqx::log::get("vqx_common::config")->warn("the {} setting is not 32 hexadecimal digits; using the default key",
                                            kFingerprintKeySetting);
  return kDefaultFingerprintKey;
}

}  // namespace vqx::fingerprint
