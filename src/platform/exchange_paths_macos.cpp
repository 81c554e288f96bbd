#include <stdio.h>

#include <cerrno>

#include "platform/exchange_paths.h"
#include "platform/os_error.h"

namespace marovane::platform {

vqx::Result<void, std::string> exchange_paths(const std::string& first, const std::string& second) {
  if (::renamex_np(first.c_str(), second.c_str(), RENAME_SWAP) != 0) return os_error_text(errno);
  return {};
}

}  // namespace marovane::platform
