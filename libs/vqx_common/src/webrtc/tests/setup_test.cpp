// The set-up on a fake stack: the role by the endpoint, the refused endpoints (before any peer
// connection), the settings of a new connection, the endpoint size warning, and the cache of
// answering streams.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config.h"
#include "vqx_common/testing/log_capture.h"
#include "webrtc/placeholder_channel.h"
#include "webrtc/tests/webrtc_fixture.h"

namespace vqx::webrtc {
namespace {

using config::Config;
using config::testing::LogCapture;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

class WebRtcSetupTest : public testing::WebRtcFixture {
 protected:
  Result<WebRtcHandoff, stream::IoError> try_set_up(const std::string& endpoint, bool relay_only = false) {
    std::optional<Result<WebRtcHandoff, stream::IoError>> result;
    run([&]() -> asio::awaitable<void> {
      result.emplace(co_await start_webrtc_stream(services(), endpoint, 0, relay_only));
    });
    return std::move(*result);
  }
};

TEST_F(WebRtcSetupTest, AnEmptyEndpointOrOneWithoutADescriptionOffers) {
  for (const std::string endpoint : {"", "webrtc://"}) {
    LogCapture log({"vqx_common::webrtc"});
    const std::string fingerprint = testing::fingerprint_of_peer(stack_.peers().size() + 1);
    auto handoff = set_up(endpoint);
    const WebRtcStream& stream = *handoff.stream();
    const testing::FakePeerConnection& peer = last_peer();
    ASSERT_EQ(peer.created_channels().size(), 1u);
    EXPECT_EQ(peer.created_channels()[0]->label(), "bootstrap");
    EXPECT_EQ(peer.local_description()->type, SdpType::Offer);
    auto json = decode_webrtc_endpoint(stream.local_endpoint());
    EXPECT_EQ(read_session_description(json.value()).value().type, SdpType::Offer);
    EXPECT_EQ(stream.handle().fingerprint, fingerprint);
    EXPECT_TRUE(stream.secured());
    EXPECT_EQ(stream.channel_state(), ChannelState{});
    EXPECT_EQ(stream.record()->live_handles.load(), 1u);
    EXPECT_TRUE(cache_.entries.contains("offer:" + fingerprint));
    // Only a set-up given an endpoint text limits the binding requests of a candidate pair.
    EXPECT_EQ(peer.settings().max_binding_requests, endpoint.empty() ? std::nullopt : std::optional<std::uint32_t>(5));
    EXPECT_THAT(log.texts(), Contains("New webrtc stream (remote endpoint: " + std::to_string(endpoint.size()) + " bytes)"));
    EXPECT_THAT(log.texts(), Contains("Start webrtc with local key: " + fingerprint));
    cache_.entries.clear();
  }
}

TEST_F(WebRtcSetupTest, RefusedEndpointsMakeNoPeerConnection) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"webrtc:/", "Invalid WebRTC endpoint format"},
      {"WEBRTC://", "Invalid WebRTC endpoint format"},
      {"webrtc://abc", "Failed to decode Base64 SDP"},
      {"webrtc:///w==", "Failed to convert decoded bytes to UTF-8"},
      {endpoint_of("{\"type\":\"offer\"}"), "missing field `sdp`"},
      {offer_endpoint("v=0\r\ns=-\r\nm=application 9 UDP/DTLS/SCTP webrtc-datachannel\r\n"),
       "SDP fingerprint attribute not found"},
  };
  for (const auto& [endpoint, error] : cases) {
    auto result = try_set_up(endpoint);
    ASSERT_FALSE(result.ok()) << endpoint;
    EXPECT_EQ(result.error().message(), error) << endpoint;
  }
  EXPECT_TRUE(stack_.peers().empty());
  stack_.refusal = "no ICE agent";
  EXPECT_EQ(try_set_up("webrtc://").error().message(), "no ICE agent");
}

TEST_F(WebRtcSetupTest, AnOfferIsAnswered) {
  LogCapture log({"vqx_common::webrtc"});
  const std::string endpoint = offer_endpoint(testing::sample_offer_sdp("sha-256 01:02"));
  auto handoff = set_up(endpoint);
  const WebRtcStream& stream = *handoff.stream();
  const testing::FakePeerConnection& peer = last_peer();
  EXPECT_TRUE(peer.created_channels().empty());
  ASSERT_TRUE(peer.remote_description());
  EXPECT_EQ(peer.remote_description()->type, SdpType::Offer);
  EXPECT_THAT(peer.remote_description()->sdp, Not(HasSubstr("a=candidate:")));
  EXPECT_EQ(peer.local_description()->type, SdpType::Answer);
  EXPECT_EQ(stream.handle().fingerprint, "sha-256 01:02");
  EXPECT_EQ(stream.handle().remote_endpoint, endpoint);
  EXPECT_TRUE(cache_.entries.contains("answer:sha-256 01:02"));
  EXPECT_EQ(read_session_description(decode_webrtc_endpoint(stream.local_endpoint()).value()).value().type,
            SdpType::Answer);
  EXPECT_THAT(log.texts(), Contains("Start webrtc with remote key: sha-256 01:02"));
}

TEST_F(WebRtcSetupTest, SettingsOfANewConnection) {
  Config::set_option("ice-servers", "stun:127.0.0.1:3478,turn://u:p@127.0.0.1:3479");
  set_ice_gathering_addresses_for_testing({"127.0.0.1"});
  PeerTiming quick;
  quick.lost_after = std::chrono::milliseconds(1000);
  quick.idle_wait = std::chrono::milliseconds(300);
  set_peer_timing_for_testing(quick);
  set_up("webrtc://", 0, true);
  set_ice_gathering_addresses_for_testing({});
  set_peer_timing_for_testing(std::nullopt);
  const PeerSettings& settings = last_peer().settings();
  EXPECT_EQ(settings.timing.lost_after, std::chrono::milliseconds(1000));
  EXPECT_EQ(settings.timing.idle_wait, std::chrono::milliseconds(300));
  EXPECT_EQ(settings.ice_servers, (std::vector<IceServer>{{{"stun:127.0.0.1:3478"}, "", ""},
                                                         {{"turn:127.0.0.1:3479"}, "u", "p"}}));
  EXPECT_TRUE(settings.relay_only);
  EXPECT_EQ(settings.gathering_addresses, std::vector<std::string>{"127.0.0.1"});

  // Congestion control is on only for the one-letter text "Y"; each set-up reads it anew.
  for (const auto& [value, on] : std::vector<std::pair<std::string, bool>>{{"Y", true}, {"y", false}, {"YES", false}, {"", false}}) {
    Config::set_option("allow-webrtc-congestion-control", value);
    auto handoff = set_up("");
    EXPECT_EQ(last_peer().settings().sctp_congestion_control, on) << value;
    EXPECT_EQ(handoff.stream()->sctp_congestion_control(), on) << value;
    cache_.entries.clear();
  }
  // Without the hook a connection waits as the product does.
  EXPECT_EQ(last_peer().settings().timing.lost_after, PeerTiming{}.lost_after);
  EXPECT_EQ(last_peer().settings().timing.idle_wait, std::nullopt);
}

TEST_F(WebRtcSetupTest, EndpointsOverTheUdpBudgetAreWarnedAbout) {
  // Endpoint texts grow in steps of 4: 1021 is the largest within 1024 bytes.
  for (const std::size_t target : {1021u, 1025u}) {
    std::string sdp;
    for (std::size_t pad = 0; pad < 2000; ++pad) {
      sdp = testing::sample_offer_sdp() + "a=x:" + std::string(pad, 'p') + "\n";
      if (encode_webrtc_endpoint({SdpType::Offer, sdp}, false).value().size() == target) break;
    }
    stack_.offer_sdp = sdp;
    LogCapture log({"vqx_common::webrtc"});
    auto handoff = set_up("webrtc://");
    ASSERT_EQ(handoff.stream()->local_endpoint().size(), target);
    const std::string warning = "WebRTC endpoint is 1025 bytes, over the 1024 byte UDP budget; a peer reached over "
                                "UDP may never receive it";
    if (target > 1024) {
      EXPECT_THAT(log.problems(), Contains(warning));
    } else {
      EXPECT_TRUE(log.problems().empty());
    }
    cache_.entries.clear();
  }
}

TEST_F(WebRtcSetupTest, AnsweringStreamsAreReusedWhileUsable) {
  const std::string endpoint = offer_endpoint();
  const std::string key = "answer:sha-256 AA:BB:CC";
  LogCapture log({"vqx_common::webrtc"});
  auto first = set_up(endpoint);
  auto again = set_up(endpoint);
  EXPECT_THAT(log.texts(), Contains("Start webrtc with cached peer"));
  EXPECT_EQ(stack_.peers().size(), 1u);
  EXPECT_TRUE(again.stream()->same_stream(*first.stream()));
  EXPECT_EQ(first.stream()->record()->live_handles.load(), 2u);

  auto relayed = set_up(endpoint, 0, true);
  EXPECT_THAT(log.texts(), Contains("Ignoring cached webrtc peer (relay_only false, wanted true)"));
  EXPECT_EQ(stack_.peers().size(), 2u);
  EXPECT_TRUE(cache_.entries.at(key).same_stream(*relayed.stream()));

  // A peer reported disconnected is not reused until it reports connected again.
  last_peer().report_state(PeerState::Disconnected);
  auto third = set_up(endpoint, 0, true);
  EXPECT_EQ(stack_.peers().size(), 3u);
  last_peer().report_state(PeerState::Disconnected);
  last_peer().report_state(PeerState::Connected);
  auto fourth = set_up(endpoint, 0, true);
  EXPECT_EQ(stack_.peers().size(), 3u);
  EXPECT_TRUE(fourth.stream()->same_stream(*third.stream()));
  // Nor one whose connection failed: its entry is gone.
  last_peer().report_state(PeerState::Failed);
  EXPECT_FALSE(cache_.entries.contains(key));
}

TEST_F(WebRtcSetupTest, AStreamStoredMeanwhileWinsAndTheNewPeerIsClosed) {
  // Every offer of the stack carries one fingerprint, as two set-ups of one offer would.
  stack_.offer_sdp = testing::sample_offer_sdp();
  auto first = set_up("webrtc://");
  auto second = set_up("webrtc://");
  EXPECT_TRUE(second.stream()->same_stream(*first.stream()));
  EXPECT_EQ(stack_.peers().size(), 2u);
  settle();
  EXPECT_EQ(stack_.peers()[1]->closes(), 1);
  EXPECT_EQ(stack_.peers()[0]->closes(), 0);
}

}  // namespace
}  // namespace vqx::webrtc
