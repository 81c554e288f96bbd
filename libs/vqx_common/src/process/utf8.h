#pragma once

#include <string_view>

namespace vqx::process {

// Whether bytes from outside (a command's output, an environment value) are well-formed
// UTF-8: no stray continuation bytes, no over-long forms, no surrogates, nothing past U+10FFFF.
bool is_valid_utf8(std::string_view bytes);

}  // namespace vqx::process
