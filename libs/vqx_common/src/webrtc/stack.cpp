#include "webrtc/stack.h"

namespace vqx::webrtc {

std::string_view peer_state_name(PeerState state) {
  switch (state) {
    case PeerState::New:
      return "new";
    case PeerState::Connecting:
      return "connecting";
    case PeerState::Connected:
      return "connected";
    case PeerState::Disconnected:
      return "disconnected";
    case PeerState::Failed:
      return "failed";
    case PeerState::Closed:
      return "closed";
    case PeerState::Unspecified:
      break;
  }
  return "Unspecified";
}

}  // namespace vqx::webrtc
