#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/result.h"
#include "webrtc/asio.h"
#include "stream/io_error.h"
#include "webrtc/handoff.h"
#include "webrtc/webrtc_stream.h"

namespace vqx::webrtc {

// Runs start_webrtc_stream on the WebRTC I/O runtime from any other runtime, waits for it and
// takes the finished stream, marking it as claimed. Fails with "WebRTC I/O runtime unavailable"
// (no task started), "WebRTC setup task failed: " and the task's failure, or "WebRTC setup
// handoff was empty"; the set-up's own errors pass unchanged. A caller that gives up leaves the
// task running; its stream is then released unclaimed and its peer closed as abandoned.
asio::awaitable<Result<WebRtcStream, stream::IoError>> spawn_webrtc_setup(std::string endpoint, std::uint64_t timeout_ms,
                                                                          bool relay_only);

// The same for any set-up task and runtime (none: unavailable).
using SetupTask = std::function<asio::awaitable<Result<WebRtcHandoff, stream::IoError>>()>;
asio::awaitable<Result<WebRtcStream, stream::IoError>> spawn_webrtc_setup_on(std::optional<asio::any_io_executor> runtime,
                                                                             SetupTask task);

}  // namespace vqx::webrtc
