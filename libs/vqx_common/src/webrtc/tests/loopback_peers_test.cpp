// Two WebRTC streams of this process over GStreamer's webrtcbin on 127.0.0.1: frames of every
// size both ways, and a certificate of its own for each peer connection.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>
#include <numeric>
#include <vector>

#include "vqx_common/testing/log_capture.h"
#include "vqx_common/testing/run_to_completion.h"
#include "webrtc/gst/close_thread.h"
#include "webrtc/peer_cache.h"
#include "webrtc/tests/loopback_fixture.h"
#include "webrtc/tests/loopback_pair.h"

namespace vqx::webrtc {
namespace {

using Bytes = std::vector<std::uint8_t>;
using config::testing::LogCapture;
using testing::LoopbackPeersTest;
using testing::received;
using ::testing::IsSupersetOf;

TEST_F(LoopbackPeersTest, FramesBothWays) {
  tcp::testing::run_to_completion(io_, [&]() -> asio::awaitable<void> {
    auto opened = co_await testing::LoopbackPair::open(10'000);
    if (!opened) throw std::runtime_error(opened.error());
    auto& pair = **opened;
    EXPECT_NE(pair.offer().handle().fingerprint, "");
    for (std::size_t size : {std::size_t{0}, std::size_t{60'000}, std::size_t{60'001}, std::size_t{1} << 20}) {
      Bytes frame(size);
      std::iota(frame.begin(), frame.end(), static_cast<std::uint8_t>(size));
      tcp::testing::ok_or_throw(co_await pair.offer().send(frame));
      EXPECT_EQ(received(co_await pair.answer().next(std::nullopt)).to_vector(), frame) << size;
      tcp::testing::ok_or_throw(co_await pair.answer().send(frame));
      EXPECT_EQ(received(co_await pair.offer().next(std::nullopt)).to_vector(), frame) << size;
    }
    co_await pair.close();
    EXPECT_EQ(pair.offer().channel_state(), ChannelState::closed("closed"));
  }());
}

TEST_F(LoopbackPeersTest, EachPeerConnectionHasACertificateOfItsOwn) {
  tcp::testing::run_to_completion(io_, [&]() -> asio::awaitable<void> {
    auto first = co_await testing::LoopbackPair::open(10'000);
    auto second = co_await testing::LoopbackPair::open(10'000);
    if (!first || !second) throw std::runtime_error("a pair did not open");
    EXPECT_NE((*first)->offer().handle().fingerprint, (*second)->offer().handle().fingerprint);
    EXPECT_FALSE((*first)->offer().same_stream((*second)->offer()));
    // Both sessions carry their own frames.
    const Bytes one(1, 1);
    const Bytes two(1, 2);
    tcp::testing::ok_or_throw(co_await (*second)->offer().send(two));
    tcp::testing::ok_or_throw(co_await (*first)->offer().send(one));
    EXPECT_EQ(received(co_await (*first)->answer().next(std::nullopt)).to_vector(), one);
    EXPECT_EQ(received(co_await (*second)->answer().next(std::nullopt)).to_vector(), two);
    co_await (*first)->close();
    co_await (*second)->close();
  }());
}

TEST_F(LoopbackPeersTest, IceServersTheStackCannotUseAreNamed) {
  // webrtcbin asks one STUN server and has no STUN over TLS; the rest still connects.
  config::Config::set_option("ice-servers", silent_stun_url() + ",stun:127.0.0.1:9,stuns:127.0.0.1:5349");
  LogCapture log({"vqx_common::webrtc"});
  tcp::testing::run_to_completion(io_, [&]() -> asio::awaitable<void> {
    auto opened = co_await testing::LoopbackPair::open(10'000);
    if (!opened) throw std::runtime_error(opened.error());
    const Bytes frame(1, 7);
    tcp::testing::ok_or_throw(co_await (*opened)->offer().send(frame));
    EXPECT_EQ(received(co_await (*opened)->answer().next(std::nullopt)).to_vector(), frame);
    co_await (*opened)->close();
  }());
  const std::string first = silent_stun_url();
  EXPECT_THAT(log.problems(),
              IsSupersetOf(std::vector<std::string>{"Leaving out ICE server stun:127.0.0.1:9: the WebRTC stack asks one STUN server only, " + first,
                            "Leaving out ICE server stuns:127.0.0.1:5349: the WebRTC stack has no STUN over TLS"}));
}

bool ended(const stream::IoResult<std::optional<stream::Frame>>& received) {
  return received.ok() && !received->has_value();
}

// A pair whose channel has carried a frame: webrtcbin resets at once only such a channel.
asio::awaitable<std::unique_ptr<testing::LoopbackPair>> open_used_pair() {
  auto opened = co_await testing::LoopbackPair::open(10'000);
  if (!opened) throw std::runtime_error(opened.error());
  const Bytes one(1, 1);
  tcp::testing::ok_or_throw(co_await (*opened)->offer().send(one));
  if (received(co_await (*opened)->answer().next(std::nullopt)).to_vector() != one) {
    throw std::runtime_error("the first frame came back changed");
  }
  co_return std::move(*opened);
}

// One side closes cleanly: the other, which reads nothing meanwhile, reports its stream closed,
// and the peer cache hands it out no more, as soon as its channel closes, long before its
// liveness watch would find the peer gone.
TEST_F(LoopbackPeersTest, TheOtherSideSeesACleanCloseAtOnce) {
  tcp::testing::run_to_completion(io_, [&]() -> asio::awaitable<void> {
    auto opened = co_await open_used_pair();
    auto& pair = *opened;
    EXPECT_TRUE(reusable(pair.answer(), false));

    (void)pair.offer().peer()->close();

    // The product's liveness watch takes 30 s; the channel's close comes within milliseconds.
    EXPECT_TRUE(co_await pair.wait_until_closed(std::chrono::seconds(10)));
    EXPECT_EQ(pair.answer().channel_state(), ChannelState::closed("closed"));
    EXPECT_FALSE(reusable(pair.answer(), false));
    EXPECT_TRUE(ended(co_await pair.answer().next(std::nullopt)));
  }());
}

// A close returns at once and leaves its waiting (for the peer's answers, for the pipeline's
// stop) to the close thread: while that thread is held, the connection reports nothing closed,
// though the peer has already seen the channel go; once it is free, both sides report Closed.
TEST_F(LoopbackPeersTest, ACloseWaitsOnTheCloseThreadNeverOnTheCallersThread) {
  tcp::testing::run_to_completion(io_, [&]() -> asio::awaitable<void> {
    auto opened = co_await open_used_pair();
    auto& pair = *opened;
    std::promise<void> release;
    gst::run_on_close_thread([held = release.get_future().share()] { held.wait(); });

    (void)pair.offer().peer()->close();
    // The reset has reached the peer once its stream ends.
    EXPECT_TRUE(ended(co_await pair.answer().next(std::nullopt)));
    EXPECT_EQ(pair.offer().channel_state(), ChannelState::open());
    EXPECT_EQ(pair.answer().channel_state(), ChannelState::open());
    release.set_value();
    EXPECT_TRUE(co_await pair.wait_until_closed(std::chrono::seconds(10)));
    EXPECT_EQ(pair.offer().channel_state(), ChannelState::closed("closed"));
  }());
}

}  // namespace
}  // namespace vqx::webrtc
