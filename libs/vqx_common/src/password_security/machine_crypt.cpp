#include "password_security/machine_crypt.h"

#include <sodium.h>

#include <algorithm>

#include "base/sodium_ready.h"
#include "password_security/machine_key.h"

namespace vqx::password_security {
namespace {

constexpr std::uint8_t kFormVersion = 0x01;
constexpr std::size_t kNonceSize = crypto_secretbox_NONCEBYTES;  // 24
constexpr std::size_t kMacSize = crypto_secretbox_MACBYTES;      // 16
constexpr std::size_t kHeaderSize = 1 + kNonceSize;

std::optional<std::vector<std::uint8_t>> open_box(std::span<const std::uint8_t> box, const std::uint8_t* nonce,
                                                  const MachineKey& key) {
  if (box.size() < kMacSize) return std::nullopt;
  std::vector<std::uint8_t> plain(box.size() - kMacSize);
  if (crypto_secretbox_open_easy(plain.data(), box.data(), box.size(), nonce, key.data()) != 0) {
    return std::nullopt;
  }
  return plain;
}

std::optional<std::vector<std::uint8_t>> open_under(std::span<const std::uint8_t> data, const MachineKey& key) {
  if (data.size() > 40 && data[0] == kFormVersion) {
    if (auto plain = open_box(data.subspan(kHeaderSize), data.data() + 1, key)) return plain;
  }
  // Secrets sealed before the nonce was stored used the all-zero nonce.
  const std::uint8_t zero_nonce[kNonceSize] = {};
  return open_box(data, zero_nonce, key);
}

std::vector<std::uint8_t> seal(std::span<const std::uint8_t> data, const FallbackKey& fallback) {
  const std::vector<std::uint8_t> material = machine_key_material(fallback);
  const MachineKey key(material);
  std::vector<std::uint8_t> sealed(kHeaderSize + kMacSize + data.size());
  sealed[0] = kFormVersion;
  randombytes_buf(sealed.data() + 1, kNonceSize);
  crypto_secretbox_easy(sealed.data() + kHeaderSize, data.data(), data.size(), sealed.data() + 1, key.data());
  return sealed;
}

std::optional<std::vector<std::uint8_t>> open(std::span<const std::uint8_t> data, const FallbackKey& fallback) {
  const std::vector<std::uint8_t> material = machine_key_material(fallback);
  {
    const MachineKey key(material);
    if (auto plain = open_under(data, key)) return plain;
  }
  // A secret sealed while the machine identifier could not be read is under the device
  // public key.
  const auto public_key = fallback.for_opening();
  if (!public_key || *public_key == material) return std::nullopt;
  const MachineKey key(*public_key);
  return open_under(data, key);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> machine_crypt(std::span<const std::uint8_t> data, bool encrypt,
                                                       const FallbackKey& fallback) {
  ensure_sodium_ready();
  if (encrypt) return seal(data, fallback);
  return open(data, fallback);
}

}  // namespace vqx::password_security
