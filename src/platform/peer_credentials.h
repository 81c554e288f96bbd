#pragma once

#include <sys/types.h>

#include <optional>

namespace marovane::platform {

// Who is at the other end of a connected Unix-domain socket, as the kernel recorded it: the
// effective uid (getpeereid on macOS, SO_PEERCRED here) and the process id (LOCAL_PEERPID on
// macOS, SO_PEERCRED here); each none when it cannot be read.
struct PeerCredentials {
  std::optional<uid_t> uid;
  std::optional<pid_t> pid;
};

PeerCredentials peer_credentials(int socket_fd);

}  // namespace marovane::platform
