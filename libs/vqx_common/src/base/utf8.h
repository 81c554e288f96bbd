#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vqx {

// Whether the bytes are well-formed UTF-8 (no over-long forms, no surrogates, nothing past
// U+10FFFF). Configuration files must be UTF-8 as a whole, and bytes from outside (a command's
// output, an environment value) are checked with this one checker too.
bool is_valid_utf8(std::string_view bytes);

// The bytes as UTF-8 text with every ill-formed sequence replaced by U+FFFD, one replacement
// per maximal ill-formed subpart. Opened secrets are read this way.
std::string utf8_lossy(std::string_view bytes);

// The number of characters (Unicode scalar values) of well-formed UTF-8 text.
std::size_t utf8_char_count(std::string_view text);

}  // namespace vqx
