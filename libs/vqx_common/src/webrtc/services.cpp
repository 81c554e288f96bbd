#include "webrtc/services.h"

#include "webrtc/gst/gst_stack.h"
#include "webrtc/io_runtime.h"
#include "webrtc/peer_cache.h"

namespace vqx::webrtc {

std::shared_ptr<const WebRtcServices> default_webrtc_services() {
  static const std::shared_ptr<const WebRtcServices> services = [] {
    auto built = std::make_shared<WebRtcServices>();
    built->io = webrtc_io_runtime();
    built->cache = &webrtc_peer_cache();
    if (built->io) built->stack = new gst::GstWebRtcStack(*built->io);  // lives as long as the process
    return built;
  }();
  return services;
}

}  // namespace vqx::webrtc
