#pragma once

#include <optional>

#include "webrtc/asio.h"

namespace vqx::webrtc {

// The process's WebRTC I/O runtime: 2 worker threads named "webrtc-io" that run every set-up,
// the peer-connection events and the background closes. Built at the first call; when that
// build fails it is logged once and the runtime stays unavailable (none) for the life of the
// process.
std::optional<asio::any_io_executor> webrtc_io_runtime();

}  // namespace vqx::webrtc
