#include <fcntl.h>

#include <cerrno>

#include "platform/launchd/full_sync.h"

namespace marovane::platform::launchd {

int full_sync(int fd) {
  while (::fcntl(fd, F_FULLFSYNC) == -1) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

}  // namespace marovane::platform::launchd
