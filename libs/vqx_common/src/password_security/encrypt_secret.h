#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/result.h"
#include "password_security/fallback_key.h"

namespace vqx::password_security {

// The longest secret, in characters, that is sealed for storage.
inline constexpr std::size_t kMaxSecretChars = 128;

// The storage version that prefixes a sealed secret's Base64 text.
inline constexpr std::string_view kStoredSecretVersion = "00";

// Whether the text has the stored-secret form: "00" followed by Base64 of 16 bytes or more.
// Says nothing about whether it opens on this machine.
bool looks_encrypted(std::string_view text);

// The stored-secret form of a plain secret: "00" followed by the Base64 text of the secret
// sealed to this machine. The empty secret stays empty, and a text that already looks
// encrypted is returned unchanged (with a "Duplicate encryption!" log line). A secret of more
// than kMaxSecretChars characters is refused with an error text rather than stored empty.
// `fallback` is machine_crypt's.
Result<std::string, std::string> encrypt_secret(std::string_view secret, const FallbackKey& fallback);

}  // namespace vqx::password_security
