#include "config/temporary_password/random_string.h"

#include <sodium.h>

#include <cstdint>

#include "base/sodium_ready.h"

namespace vqx::config {

// libsodium's generator reads the kernel's random source and is safe to call from any thread,
// so no per-thread generator state (and no lock) is needed here.
std::string random_string(std::size_t length, std::string_view alphabet) {
  vqx::ensure_sodium_ready();
  std::string out;
  out.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    std::uint64_t value = 0;
    randombytes_buf(&value, sizeof value);
    out += alphabet[value % alphabet.size()];
  }
  return out;
}

}  // namespace vqx::config
