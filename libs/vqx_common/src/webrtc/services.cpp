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
    // The stack lives as long as the process; its own static pointer keeps it reachable after
    // this record goes at exit, so that it is never taken for a leak.
    static gst::GstWebRtcStack* const stack = built->io ? new gst::GstWebRtcStack(*built->io) : nullptr;
    built->stack = stack;
    return built;
  }();
  return services;
}

}  // namespace vqx::webrtc
