#include "webrtc/peer_cache.h"

namespace vqx::webrtc {

PeerCache& webrtc_peer_cache() {
  static auto* cache = new PeerCache();  // lives as long as the process: background tasks use it
  return *cache;
}

bool reusable(const WebRtcStream& cached, bool relay_only) {
  return cached.handle().relay_only == relay_only && !cached.record()->closing.load() && !cached.peer_disconnected() &&
         !cached.channel_closed() &&
         cached.channel_state().kind != ChannelState::Kind::Closed;
}

}  // namespace vqx::webrtc
