#include "webrtc/handoff.h"

#include "log/log.h"
#include "webrtc/log_target.h"
#include "webrtc/peer_cache.h"

namespace vqx::webrtc {

WebRtcHandoff& WebRtcHandoff::operator=(WebRtcHandoff&& other) noexcept {
  if (this != &other) {
    drop();
    stream_ = std::exchange(other.stream_, std::nullopt);
  }
  return *this;
}

void WebRtcHandoff::drop() {
  auto stream = take();
  if (!stream) return;
  const auto& record = stream->record();
  if (record->release_handle() != 0 || record->claimed.load()) return;
  const auto& io = stream->services()->io;
  if (!io) return;
  asio::post(*io, [abandoned = *stream] { close_abandoned_peer(abandoned); });
}

void close_abandoned_peer(const WebRtcStream& stream) {
  const auto& record = stream.record();
  {
    std::lock_guard lock(stream.services()->cache->mutex);
    if (record->live_handles.load() != 0 || record->claimed.load()) return;  // handed out again
    record->closing.store(true);
  }
  if (auto closed = stream.peer()->close(); !closed) {
    VQX_DEBUG(webrtc_log(), "WebRTC close of an abandoned peer failed: {}", closed.error().text);
  }
}

}  // namespace vqx::webrtc
