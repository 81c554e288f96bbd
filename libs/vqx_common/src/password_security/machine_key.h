#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "password_security/fallback_key.h"

namespace vqx::password_security {

// The 32-byte symmetric key that seals stored secrets on this machine. Never stored; it is
// rebuilt for each seal or open and wiped when it goes out of scope.
class MachineKey {
 public:
  // The material's first 32 bytes, or the material followed by zeros up to 32.
  explicit MachineKey(std::span<const std::uint8_t> material);
  MachineKey(const MachineKey&) = delete;
  MachineKey& operator=(const MachineKey&) = delete;
  ~MachineKey();

  const std::uint8_t* data() const { return bytes_.data(); }

 private:
  std::array<std::uint8_t, 32> bytes_{};
};

// The material the machine key is built from: the machine identifier, read once at the first
// use (with retries) and cached for the life of the process. While it cannot be read, each
// call tries once more and otherwise falls back to `fallback`'s key for sealing (the device key
// pair's public key), so sealing never fails.
std::vector<std::uint8_t> machine_key_material(const FallbackKey& fallback);

// The start-up read of the machine identifier: 16 attempts as root, 8 otherwise, pausing
// 50 ms after each failure. Run once per process by the first machine_key_material call.
void machine_uid_with_retry();

}  // namespace vqx::password_security
