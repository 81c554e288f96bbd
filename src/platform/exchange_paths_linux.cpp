#include <fcntl.h>
#include <stdio.h>

#include <cerrno>

#include "platform/exchange_paths.h"
#include "platform/os_error.h"

namespace marovane::platform {

vqx::Result<void, std::string> exchange_paths(const std::string& first, const std::string& second) {
  if (::renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE) != 0) {
    return os_error_text(errno);
  }
  return {};
}

}  // namespace marovane::platform
