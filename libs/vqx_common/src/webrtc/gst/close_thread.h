#pragma once

#include <functional>

namespace vqx::webrtc::gst {

// Runs `work` on the process's one thread for closing peer connections, after the work queued
// before it. What a close waits for (the peer's answers to the reset of each channel, the
// pipeline's stop) takes up to seconds, and the WebRTC runtime's two threads run the handlers
// of every connection meanwhile: the wait is never theirs. Runs `work` at once when no thread
// can be started.
void run_on_close_thread(std::function<void()> work);

}  // namespace vqx::webrtc::gst
