#pragma once

#include <map>
#include <mutex>
#include <string>

#include "webrtc/webrtc_stream.h"

namespace vqx::webrtc {

// The set-up's streams by "offer:" or "answer:" and the DTLS fingerprint of the offer, so that
// an answering side handed the same offer again reuses the stream it built. The cached handles
// count as no live handle. Entries go when their peer connection fails or closes, or when a
// later set-up stores another stream under the key.
class PeerCache {
 public:
  // Held only while a lookup, a store, a teardown's removal or an abandoned peer's check runs;
  // never across a wait, so a plain mutex serves.
  std::mutex mutex;
  std::map<std::string, WebRtcStream> entries;
};

// The process-wide cache of the product's set-ups.
PeerCache& webrtc_peer_cache();

// Whether the cache may hand `cached` out again to a set-up that wants `relay_only`.
bool reusable(const WebRtcStream& cached, bool relay_only);

}  // namespace vqx::webrtc
