#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Time-based one-time codes as authenticator apps show them (RFC 6238 over RFC 4226: HMAC-SHA1,
// 30-second steps, six digits), and the Base32 text (RFC 4648) in which their secrets travel.
namespace vqx::password_security {

inline constexpr std::int64_t kTotpStepSeconds = 30;

// Upper-case Base32 without padding.
std::string encode_base32(std::span<const std::uint8_t> bytes);
// Either case; "=", spaces and "-" are skipped. None for another character or no bytes at all.
std::optional<std::vector<std::uint8_t>> decode_base32(std::string_view text);

// The six digits for the key at a time in seconds since the Unix epoch.
std::string totp_code(std::span<const std::uint8_t> key, std::int64_t unix_seconds);

// Whether `code` is the key's code at `unix_seconds` or one step before or after it, compared in
// constant time.
bool totp_code_matches(std::span<const std::uint8_t> key, std::string_view code, std::int64_t unix_seconds);

}  // namespace vqx::password_security
