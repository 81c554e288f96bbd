#pragma once

#include <optional>

#include "webrtc/webrtc_stream.h"

namespace vqx::webrtc {

// A finished set-up's stream until the waiting caller takes it. Released with the stream still
// inside (the caller gave up), it gives back the set-up's handle; when that was the last live
// handle of a stream no caller ever claimed, the peer connection is closed as abandoned.
class WebRtcHandoff {
 public:
  WebRtcHandoff() = default;
  explicit WebRtcHandoff(WebRtcStream stream) : stream_(std::move(stream)) {}
  WebRtcHandoff(WebRtcHandoff&& other) noexcept : stream_(std::exchange(other.stream_, std::nullopt)) {}
  WebRtcHandoff& operator=(WebRtcHandoff&& other) noexcept;
  ~WebRtcHandoff() { drop(); }

  bool empty() const { return !stream_.has_value(); }
  const WebRtcStream* stream() const { return stream_ ? &*stream_ : nullptr; }
  // The stream, leaving the handoff empty.
  std::optional<WebRtcStream> take() { return std::exchange(stream_, std::nullopt); }

 private:
  void drop();

  std::optional<WebRtcStream> stream_;
};

// Closes the peer connection of a stream whose set-up result nobody claimed, unless the cache
// has handed the peer out meanwhile (checked under the cache's lock, where it also marks the
// peer as closing so that the cache reuses it no more).
void close_abandoned_peer(const WebRtcStream& stream);

}  // namespace vqx::webrtc
