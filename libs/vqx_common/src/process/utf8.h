#pragma once

#include "config/utf8.h"

namespace vqx::process {

// Bytes from outside (a command's output, an environment value) are checked with the one
// UTF-8 checker the configuration files use: no stray continuation bytes, no over-long forms,
// no surrogates, nothing past U+10FFFF.
using vqx::config::is_valid_utf8;

}  // namespace vqx::process
