#include "trusted_devices/digest.h"

#include <sodium.h>

#include "base/sodium_ready.h"

namespace marovane::trusted_devices {

Bytes32 sha256(std::string_view bytes) {
  static_assert(crypto_hash_sha256_BYTES == std::tuple_size_v<Bytes32>);
  vqx::ensure_sodium_ready();
  Bytes32 digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return digest;
}

Bytes32 sha256(const Bytes32& bytes) {
  return sha256(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool equal_in_constant_time(const Bytes32& a, const Bytes32& b) {
  vqx::ensure_sodium_ready();
  return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace marovane::trusted_devices
