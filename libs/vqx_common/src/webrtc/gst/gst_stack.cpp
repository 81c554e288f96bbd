#include "webrtc/gst/gst_stack.h"

#include "webrtc/gst/peer_connection.h"
#include "webrtc/gst/sdp_text.h"

namespace vqx::webrtc::gst {

StackResult<std::shared_ptr<PeerConnection>> GstWebRtcStack::create_peer_connection(const PeerSettings& settings) {
  auto created = GstPeerConnection::create(settings, io_);
  if (!created) return std::move(created).error();
  return std::shared_ptr<PeerConnection>(std::move(*created));
}

StackResult<ParsedSdp> GstWebRtcStack::parse_sdp(std::string_view text) const { return parse_sdp_text(text); }

}  // namespace vqx::webrtc::gst
