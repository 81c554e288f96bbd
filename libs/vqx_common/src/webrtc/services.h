#pragma once

#include <memory>
#include <optional>

#include "webrtc/asio.h"

namespace vqx::webrtc {

class PeerCache;
class WebRtcStack;

// What every WebRTC stream and set-up of a process works with: the stack, the WebRTC I/O
// runtime that runs set-ups, peer events and background closes (none when it could not be
// built), and the cache of set-up streams.
struct WebRtcServices {
  WebRtcStack* stack = nullptr;
  std::optional<asio::any_io_executor> io;
  PeerCache* cache = nullptr;
};

// The product's services: the GStreamer stack, webrtc_io_runtime() and webrtc_peer_cache().
std::shared_ptr<const WebRtcServices> default_webrtc_services();

}  // namespace vqx::webrtc
