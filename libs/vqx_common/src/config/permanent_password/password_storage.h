#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/config.h"

namespace vqx::config {

// The permanent password's storage forms in Config.password:
//   ""                         no permanent password;
//   "01" + Base64(sealed("00" + Base64(H)))   the hashed form, H = SHA-256(password + salt);
//   "00" + Base64(sealed(password))           the legacy form, opened to plain text in memory;
//   anything else              a plain password.
inline constexpr std::string_view kHashedStorageVersion = "01";

using PasswordHash = std::array<std::uint8_t, 32>;

// SHA-256 over the password's bytes followed by the salt's bytes. Deliberately one fast hash
// without key stretching: every stored "01" form and every peer's check is built on exactly
// this value, so a slower hash would lock users out of the passwords they already have.
PasswordHash hash_permanent_password(std::string_view password, std::string_view salt);

struct OpenedStorage {
  std::string text;
  bool opened = false;
};

// The inner text of a "01" storage opened with the machine key; the storage unchanged with
// opened false when it is not in that form or does not open.
OpenedStorage open_hashed_storage(std::string_view storage);

// The hash H that a "01" storage holds; none when it does not open to "00" and the Base64
// text of exactly 32 bytes.
std::optional<PasswordHash> decode_hashed_password_storage(std::string_view storage);

// A storage that has the exact shape of the hashed form but does not open with the machine
// key (after the machine identifier changed or while it cannot be read). It is no password:
// it is kept as it is so that it opens again once the machine key is back.
bool is_unopenable_hashed_storage(std::string_view storage);

// Checks the storage of `record` when it is loaded or stored; a legacy form that opens is
// replaced by its plain text. The error text when the storage is invalid, else nullopt.
std::optional<std::string> check_hashed_storage(Config& record);

// Whether a storage gives a permanent password that can be checked.
bool permanent_password_storage_usable(std::string_view storage, std::size_t salt_length);

}  // namespace vqx::config
