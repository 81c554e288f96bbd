#include <sys/socket.h>

#include "platform/peer_credentials.h"

namespace marovane::platform {

PeerCredentials peer_credentials(int socket_fd) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (::getsockopt(socket_fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return {};
  PeerCredentials peer;
  peer.uid = credentials.uid;
  if (credentials.pid > 0) peer.pid = credentials.pid;
  return peer;
}

}  // namespace marovane::platform
