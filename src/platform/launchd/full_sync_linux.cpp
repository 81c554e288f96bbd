#include <unistd.h>

#include <cerrno>

#include "platform/launchd/full_sync.h"

namespace marovane::platform::launchd {

int full_sync(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

}  // namespace marovane::platform::launchd
