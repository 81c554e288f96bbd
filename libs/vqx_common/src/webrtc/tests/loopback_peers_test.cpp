// Two WebRTC streams of this process over GStreamer's webrtcbin on 127.0.0.1: frames of every
// size both ways, and a certificate of its own for each peer connection.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include "config/config.h"
#include "vqx_common/testing/config_test_home.h"
#include "vqx_common/testing/run_to_completion.h"
#include "webrtc/setup.h"
#include "webrtc/tests/loopback_pair.h"

namespace vqx::webrtc {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Keeps every peer on loopback: candidates on 127.0.0.1 only, and a STUN server there that
// never answers, so that no public server is asked.
class LoopbackPeersTest : public config::testing::ConfigTestHome {
 protected:
  void SetUp() override {
    ConfigTestHome::SetUp();
    stun_.open(asio::ip::udp::v4());
    stun_.bind({asio::ip::make_address("127.0.0.1"), 0});
    config::Config::set_option("ice-servers", "stun:127.0.0.1:" + std::to_string(stun_.local_endpoint().port()));
    set_ice_gathering_address_for_testing("127.0.0.1");
  }
  void TearDown() override {
    set_ice_gathering_address_for_testing(std::nullopt);
    ConfigTestHome::TearDown();
  }

  asio::io_context io_;
  asio::ip::udp::socket stun_{io_};
};

stream::Frame received(stream::IoResult<std::optional<stream::Frame>> result) {
  if (!result) throw std::runtime_error(result.error().message());
  if (!*result) throw std::runtime_error("the stream ended");
  return std::move(**result);
}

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

}  // namespace
}  // namespace vqx::webrtc
