#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "config/permanent_password/password_storage.h"

// Reading the permanent password's stored forms for the "Config" requests.
namespace marovane::ipc {

// Whether setting `candidate` as the permanent password is a change worth checking: false when
// changing is disabled, or nothing is stored and the candidate is empty or is the preset.
bool check_permanent_password(std::string_view candidate);

// The 32-byte hash a storage form stands for, with the salt it was made with. An empty storage
// stands for the build's preset password. `open_first` opens a sealed "00" storage first.
std::optional<std::pair<vqx::config::PasswordHash, std::string>> decode_password_storage(std::string_view storage,
                                                                                        std::string_view salt,
                                                                                        bool open_first);

// Lower-case hex in groups of four characters separated by single blanks.
std::string public_key_fingerprint(std::span<const std::uint8_t> key);

}  // namespace marovane::ipc
