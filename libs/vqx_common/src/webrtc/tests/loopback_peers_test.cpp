// Two WebRTC streams of this process over GStreamer's webrtcbin on 127.0.0.1: frames of every
// size both ways, and a certificate of its own for each peer connection.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "vqx_common/testing/log_capture.h"
#include "vqx_common/testing/run_to_completion.h"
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

}  // namespace
}  // namespace vqx::webrtc
