#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vqx::config {

// The digits 2 to 9 and the lower-case letters without l and o: 32 characters that cannot be
// mistaken for one another.
inline constexpr std::string_view kSaltAlphabet = "23456789abcdefghijkmnpqrstuvwxyz";
inline constexpr std::size_t kSaltLength = 32;

// A fresh salt for the permanent-password hash.
std::string make_salt();

}  // namespace vqx::config
