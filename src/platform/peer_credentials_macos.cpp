#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/peer_credentials.h"

namespace marovane::platform {

PeerCredentials peer_credentials(int socket_fd) {
  PeerCredentials peer;
  uid_t uid = 0;
  gid_t gid = 0;
  if (::getpeereid(socket_fd, &uid, &gid) == 0) peer.uid = uid;
  pid_t pid = 0;
  socklen_t length = sizeof pid;
  if (::getsockopt(socket_fd, SOL_LOCAL, LOCAL_PEERPID, &pid, &length) == 0 && pid > 0) peer.pid = pid;
  return peer;
}

}  // namespace marovane::platform
