#pragma once

#include <string>

#include "base/result.h"

namespace marovane::platform {

// Swaps what the two paths name in one step (RENAME_EXCHANGE here, RENAME_SWAP on macOS): at no
// moment is either path empty. Both must exist on one file system.
vqx::Result<void, std::string> exchange_paths(const std::string& first, const std::string& second);

}  // namespace marovane::platform
