#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "password_security/fallback_key.h"

namespace vqx::password_security {

// Seals data to this machine, or opens what was sealed here. The sealed form is the byte
// 0x01, a fresh random 24-byte nonce and a secret box (authenticator then ciphertext) under
// the machine key. Opening also accepts the old form (a bare secret box under the all-zero
// nonce) and, when the machine key does not fit, retries under the device public key, which
// stands in for the machine identifier while that cannot be read; `fallback` gives that key.
//
// With `encrypt` the result is the sealed form (never nullopt); without, the plaintext, or
// nullopt when the data opens under no key.
std::optional<std::vector<std::uint8_t>> machine_crypt(std::span<const std::uint8_t> data, bool encrypt,
                                                       const FallbackKey& fallback);

}  // namespace vqx::password_security
