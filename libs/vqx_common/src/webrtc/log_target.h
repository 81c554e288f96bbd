#pragma once

#include <memory>

#include "log/log.h"

namespace vqx::webrtc {

// The logger of the WebRTC transport: set-up, peer events, the stream and the stack layer.
inline std::shared_ptr<log::Logger> webrtc_log() { return log::get("vqx_common::webrtc"); }

}  // namespace vqx::webrtc
