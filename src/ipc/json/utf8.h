#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/utf8.h"

namespace marovane::ipc::json {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF. The one checker
// the configuration files use too.
using vqx::is_valid_utf8;
using vqx::append_utf8;

}  // namespace marovane::ipc::json
