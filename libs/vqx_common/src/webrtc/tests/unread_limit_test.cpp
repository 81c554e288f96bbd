// What a peer sends and this side leaves unread is held up to 16 MiB a channel: up to the limit
// every frame arrives, past it the channel closes with its error and memory stays bounded.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "stream/deadline.h"
#include "vqx_common/testing/run_to_completion.h"
#include "vqx_common/testing/sanitized.h"
#include "webrtc/gst/data_channel.h"
#include "webrtc/tests/loopback_fixture.h"
#include "webrtc/tests/loopback_pair.h"

namespace vqx::webrtc {
namespace {

using Bytes = std::vector<std::uint8_t>;
using UnreadLimitTest = testing::LoopbackPeersTest;
using testing::received;

// A field of /proc/self/status, in KiB.
long status_kib(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field + ":")) return std::stol(line.substr(field.size() + 1));
  }
  throw std::runtime_error("no " + field + " in /proc/self/status");
}

// Starts the count of the largest resident set from the present one.
void reset_peak_memory() { std::ofstream("/proc/self/clear_refs") << "5"; }

Bytes frame_of(std::size_t size) {
  Bytes frame(size);
  std::iota(frame.begin(), frame.end(), static_cast<std::uint8_t>(size));
  return frame;
}

TEST_F(UnreadLimitTest, FramesUpToTheLimitAreAllKept) {
  // Messages of exactly 16 MiB with their headers: 279 full fragments and one of 36,937 bytes.
  std::vector<std::size_t> sizes(279, kFragmentPayload);
  sizes.push_back(gst::kMaxUnreadBytes - 279 * (kFragmentPayload + 1) - 1);
  tcp::testing::run_to_completion(io_, [&]() -> asio::awaitable<void> {
    auto opened = co_await testing::LoopbackPair::open(10'000);
    if (!opened) throw std::runtime_error(opened.error());
    auto& pair = **opened;
    for (std::size_t size : sizes) tcp::testing::ok_or_throw(co_await pair.offer().send(frame_of(size)));
    for (std::size_t size : sizes) {
      EXPECT_EQ(received(co_await pair.answer().next(stream::deadline_after(10'000))).to_vector(), frame_of(size));
    }
    co_await pair.close();
  }());
}

TEST_F(UnreadLimitTest, SixtyFourMebibytesLeftUnreadCloseTheChannel) {
  constexpr std::size_t kFrame = 1 << 20;
  constexpr long kGrowthLimitKib = 32 << 10;
  tcp::testing::run_to_completion(io_, [&]() -> asio::awaitable<void> {
    auto opened = co_await testing::LoopbackPair::open(10'000);
    if (!opened) throw std::runtime_error(opened.error());
    auto& pair = **opened;
    const Bytes frame = frame_of(kFrame);
    tcp::testing::ok_or_throw(co_await pair.offer().send(frame));
    (void)received(co_await pair.answer().next(stream::deadline_after(10'000)));

    reset_peak_memory();
    const long before = status_kib("VmRSS");
    std::size_t sent = 0;
    for (; sent < 64; ++sent) {
      if (!(co_await pair.offer().send(frame)).ok()) break;
    }
    // The receiving side closed its channel, and the sender learns of it.
    auto at_sender = co_await pair.offer().next(stream::deadline_after(10'000));
    EXPECT_TRUE(at_sender.ok() && !*at_sender) << (at_sender.ok() ? "a frame" : at_sender.error().message());
    auto at_receiver = co_await pair.answer().next(stream::deadline_after(10'000));
    EXPECT_EQ(at_receiver.ok() ? "a frame or the end" : at_receiver.error().message(),
              "data channel read error: " + gst::unread_limit_reason(gst::kMaxUnreadBytes));
    // A sanitizer's runtime allocates beside the program, which no bound holds.
    if (!vqx::testing::kSanitized) {
      EXPECT_LT(status_kib("VmHWM") - before, kGrowthLimitKib) << sent << " MiB sent";
    }
    co_await pair.close();
  }());
}

}  // namespace
}  // namespace vqx::webrtc
