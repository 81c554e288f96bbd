#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vqx::config {

// `length` characters, each picked from the ASCII `alphabet` by a 64-bit value from the
// cryptographically secure generator (modulo the alphabet's size). `alphabet` must not be
// empty.
std::string random_string(std::size_t length, std::string_view alphabet);

}  // namespace vqx::config
