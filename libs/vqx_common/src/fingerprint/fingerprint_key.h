#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vqx::fingerprint {

using FingerprintKey = std::array<std::uint8_t, 16>;

// The AES-128 key the update server expects unless the setting below names another one.
inline constexpr FingerprintKey kDefaultFingerprintKey = {0xb2, 0x4e, 0xfa, 0x6e, 0xd0, 0xc7, 0x9f, 0xc8,
                                                          0xc2, 0x33, 0xf7, 0x30, 0xc5, 0x26, 0xf6, 0x06};

// The option that replaces the default key: 32 hexadecimal digits.
inline constexpr std::string_view kFingerprintKeySetting = "fingerprint-key";

// Exactly 32 hexadecimal digits, either case; none otherwise.
std::optional<FingerprintKey> parse_fingerprint_key(std::string_view hex);

// The configured key when the setting holds a valid one, else the default.
FingerprintKey fingerprint_key();

}  // namespace vqx::fingerprint
