// A quiet pair whose peers answer each other's heartbeats stays connected for longer than the
// silence after which a peer counts as gone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/asio/steady_timer.hpp>

#include <stdexcept>
#include <vector>

#include "vqx_common/testing/run_to_completion.h"
#include "webrtc/gst/peer_connection.h"
#include "webrtc/tests/loopback_fixture.h"
#include "webrtc/tests/loopback_pair.h"

namespace vqx::webrtc {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::received;

// How many heartbeats the peer connection of `stream` has had answered.
std::uint64_t heartbeats_answered(const WebRtcStream& stream) {
  return dynamic_cast<const gst::GstPeerConnection&>(*stream.peer()).heartbeats_answered();
}

using QuietPeersTest = testing::LoopbackPeersTest;

TEST_F(QuietPeersTest, APeerThatAnswersHeartbeatsStaysConnected) {
  set_peer_timing_for_testing(testing::quick_timing());
  tcp::testing::run_to_completion(io_, [&]() -> asio::awaitable<void> {
    auto opened = co_await testing::LoopbackPair::open(10'000);
    if (!opened) throw std::runtime_error(opened.error());
    auto& pair = **opened;
    const Bytes frame(1, 7);
    tcp::testing::ok_or_throw(co_await pair.offer().send(frame));
    EXPECT_EQ(received(co_await pair.answer().next(std::nullopt)).to_vector(), frame);
    // Both sides go quiet and ask each other for a sign of life, at most two answers for each
    // wait of 100 ms: 24 of them take longer than the second after which a silent peer is gone.
    asio::steady_timer poll(io_);
    for (int polls = 0; heartbeats_answered(pair.offer()) + heartbeats_answered(pair.answer()) < 24; ++polls) {
      if (polls == 400) throw std::runtime_error("the heartbeats went unanswered");
      poll.expires_after(std::chrono::milliseconds(25));
      co_await poll.async_wait(asio::use_awaitable);
    }
    EXPECT_EQ(pair.offer().channel_state(), ChannelState::open());
    EXPECT_EQ(pair.answer().channel_state(), ChannelState::open());
    tcp::testing::ok_or_throw(co_await pair.answer().send(frame));
    EXPECT_EQ(received(co_await pair.offer().next(std::nullopt)).to_vector(), frame);
    co_await pair.close();
  }());
}

}  // namespace
}  // namespace vqx::webrtc
