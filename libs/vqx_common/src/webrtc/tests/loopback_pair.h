#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/result.h"
#include "webrtc/async/channel.h"
#include "webrtc/webrtc_stream.h"

namespace vqx::webrtc::testing {

// Two WebRTC streams of this process connected to each other over the GStreamer stack: one
// offers, the other answers, and their candidates are handed across as they come. Callers keep
// every peer on loopback (set_ice_gathering_addresses_for_testing and a loopback "ice-servers").
class LoopbackPair {
 public:
  static asio::awaitable<Result<std::unique_ptr<LoopbackPair>, std::string>> open(std::uint64_t timeout_ms);

  // Closes both peer connections and waits until their candidate hand-over has ended.
  asio::awaitable<void> close();
  // Waits until both sides have reported their connection closed (each side's candidate
  // hand-over ends then), at most `limit`; whether they did.
  asio::awaitable<bool> wait_until_closed(std::chrono::milliseconds limit);

  WebRtcStream& offer() { return *offer_; }
  WebRtcStream& answer() { return *answer_; }

 private:
  std::optional<WebRtcStream> offer_;
  std::optional<WebRtcStream> answer_;
  std::shared_ptr<Channel<int>> forwarded_ = std::make_shared<Channel<int>>();
  int forwarding_ = 0;
};

}  // namespace vqx::webrtc::testing
