#pragma once

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include "config/config.h"
#include "stream/io_result.h"
#include "stream/transport_stream.h"
#include "vqx_common/testing/config_test_home.h"
#include "webrtc/setup.h"

namespace vqx::webrtc::testing {

// Keeps every peer on loopback: candidates on 127.0.0.1 only, and a STUN server there that
// never answers, so that no public server is asked. Peer connections wait as the product's
// do unless a case sets set_peer_timing_for_testing.
class LoopbackPeersTest : public config::testing::ConfigTestHome {
 protected:
  void SetUp() override {
    ConfigTestHome::SetUp();
    stun_.open(asio::ip::udp::v4());
    stun_.bind({asio::ip::make_address("127.0.0.1"), 0});
    config::Config::set_option("ice-servers", silent_stun_url());
    set_ice_gathering_addresses_for_testing({"127.0.0.1"});
  }
  void TearDown() override {
    set_ice_gathering_addresses_for_testing({});
    set_peer_timing_for_testing(std::nullopt);
    ConfigTestHome::TearDown();
  }

  std::string silent_stun_url() const { return "stun:127.0.0.1:" + std::to_string(stun_.local_endpoint().port()); }

  asio::io_context io_;
  asio::ip::udp::socket stun_{io_};
};

// Waits far shorter than the product's: a silent peer is asked after 100 ms and gone after a
// second, and the stack's checks of candidate pairs keep their number of requests but wait
// 100 ms before the first repeat, and 300 ms before failing once none is left.
inline PeerTiming quick_timing() {
  PeerTiming timing;
  timing.probe_after = std::chrono::milliseconds(100);
  timing.lost_after = std::chrono::milliseconds(1000);
  timing.stun_first_wait = std::chrono::milliseconds(100);
  timing.idle_wait = std::chrono::milliseconds(300);
  return timing;
}

// The frame of a receive; its error, or the end of the stream, fails the case.
inline stream::Frame received(stream::IoResult<std::optional<stream::Frame>> result) {
  if (!result) throw std::runtime_error(result.error().message());
  if (!*result) throw std::runtime_error("the stream ended");
  return std::move(**result);
}

}  // namespace vqx::webrtc::testing
