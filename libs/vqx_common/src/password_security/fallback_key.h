#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace vqx::password_security {

// The key material that stands in for the machine identifier while that cannot be read: the
// device key pair's public key. The configuration keeps that pair, so whoever seals or opens
// a secret hands its keeper in (config::device_key_fallback()).
class FallbackKey {
 public:
  virtual ~FallbackKey() = default;
  // The key to seal under; made (and stored by its keeper) when none exists yet.
  virtual std::vector<std::uint8_t> for_sealing() const = 0;
  // The key to try when the machine key does not open a secret; nullopt when none exists.
  // Never makes one.
  virtual std::optional<std::vector<std::uint8_t>> for_opening() const = 0;
};

}  // namespace vqx::password_security
