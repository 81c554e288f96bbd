#pragma once

#include "webrtc/asio.h"
#include "webrtc/stack.h"

namespace vqx::webrtc::gst {

// The WebRTC stack on GStreamer's webrtcbin and libnice; events reach the transport on `io`.
class GstWebRtcStack final : public WebRtcStack {
 public:
  explicit GstWebRtcStack(asio::any_io_executor io) : io_(std::move(io)) {}

  StackResult<std::shared_ptr<PeerConnection>> create_peer_connection(const PeerSettings& settings) override;
  StackResult<ParsedSdp> parse_sdp(std::string_view text) const override;

 private:
  asio::any_io_executor io_;
};

}  // namespace vqx::webrtc::gst
