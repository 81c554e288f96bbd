#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/utf8.h"

namespace marovane::ipc::json {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF. The one checker
// the configuration files use too.
using vqx::is_valid_utf8;

// Appends the UTF-8 form of one code point (at most U+10FFFF).
void append_utf8(std::string& out, std::uint32_t code_point);

}  // namespace marovane::ipc::json
