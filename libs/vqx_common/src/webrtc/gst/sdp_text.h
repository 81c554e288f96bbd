#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "webrtc/gst/webrtc_api.h"
#include "webrtc/stack.h"

namespace vqx::webrtc::gst {

// GStreamer's SDP parser read into our record.
StackResult<ParsedSdp> parse_sdp_text(std::string_view text);

// A description as webrtcbin takes it (owned by the caller), or why it cannot be one.
StackResult<MvWebRtcSessionDescription*> to_gst_description(const SessionDescription& description);

// A description that webrtcbin produced.
SessionDescription from_gst_description(const MvWebRtcSessionDescription& description);

}  // namespace vqx::webrtc::gst
