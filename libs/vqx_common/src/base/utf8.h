#pragma once

#include <cstddef>
#include <optional>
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

// The text in double quotes as messages show a value: the quotation mark, the reverse solidus,
// line feed, carriage return, tab and NUL escaped with a backslash, other control characters as
// "\u{..}" of their code, and each byte that is not part of well-formed UTF-8 as "\xNN".
std::string quoted_for_message(std::string_view text);

// The number of characters (Unicode scalar values) of well-formed UTF-8 text.
std::size_t utf8_char_count(std::string_view text);

// Appends the UTF-8 form of one code point (at most U+10FFFF).
void append_utf8(std::string& out, char32_t code_point);

// The UTF-8 form of UTF-16 text; none when it holds an unpaired surrogate.
std::optional<std::string> utf16_to_utf8(std::u16string_view units);

// The UTF-16 form of UTF-8 text; none when the bytes are not well-formed UTF-8.
std::optional<std::u16string> utf8_to_utf16(std::string_view bytes);

}  // namespace vqx
