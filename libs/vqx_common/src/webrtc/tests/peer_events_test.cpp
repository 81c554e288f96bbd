// The handlers a set-up registers, driven through a fake stack: which remote channels an
// answering stream takes, local candidates as JSON texts, and the disconnected, failed and
// closed reports with their teardown.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "vqx_common/testing/log_capture.h"
#include "webrtc/placeholder_channel.h"
#include "webrtc/tests/webrtc_fixture.h"

namespace vqx::webrtc {
namespace {

using config::testing::LogCapture;
using ::testing::Contains;
using ::testing::ElementsAre;
using testing::FakeDataChannel;

const std::string kLine = "candidate:1 1 UDP 2015364095 127.0.0.1 41202 typ host";

class PeerEventsTest : public testing::WebRtcFixture {
 protected:
  WebRtcStream answering(const std::string& fingerprint = "sha-256 AA:BB:CC") {
    auto handoff = set_up(offer_endpoint(testing::sample_offer_sdp(fingerprint)));
    auto stream = *handoff.take();
    stream.record()->claimed.store(true);
    return stream;
  }
  std::optional<std::string> next_candidate(WebRtcStream& stream) {
    std::optional<std::string> text;
    run([&]() -> asio::awaitable<void> { text = co_await stream.next_local_candidate(); });
    return text;
  }
  bool holds_placeholder(const WebRtcStream& stream) {
    return dynamic_cast<PlaceholderChannel*>(stream.current_data_channel()->get().get()) != nullptr;
  }
};

TEST_F(PeerEventsTest, ChannelsThatAreNotOrderedAndFullyReliableAreRefused) {
  auto stream = answering();
  EXPECT_TRUE(holds_placeholder(stream));
  const std::vector<std::shared_ptr<FakeDataChannel>> refused = {
      std::make_shared<FakeDataChannel>("unordered", false),
      std::make_shared<FakeDataChannel>("no-retransmits", true, 0),
      std::make_shared<FakeDataChannel>("lifetime", true, std::nullopt, 100),
  };
  for (const auto& channel : refused) {
    LogCapture log({"vqx_common::webrtc"});
    last_peer().open_remote_channel(channel);
    EXPECT_THAT(log.problems(),
                ElementsAre("Rejecting WebRTC data channel " + channel->label() + ": not ordered and fully reliable"));
    EXPECT_EQ(channel->closes(), 0);
    channel->open();
    EXPECT_EQ(channel->closes(), 1) << "closed once it opens";
  }
  EXPECT_TRUE(holds_placeholder(stream));
  EXPECT_EQ(stream.channel_state(), ChannelState{});

  // None of them counted: the next reliable channel is taken.
  auto reliable = std::make_shared<FakeDataChannel>("bootstrap");
  last_peer().open_remote_channel(reliable);
  EXPECT_EQ(stream.current_data_channel()->get(), reliable);
}

TEST_F(PeerEventsTest, TheFirstReliableChannelIsTakenAndLaterOnesClosed) {
  auto stream = answering();
  auto first = std::make_shared<FakeDataChannel>("bootstrap");
  auto second = std::make_shared<FakeDataChannel>("extra");
  LogCapture log({"vqx_common::webrtc"});
  last_peer().open_remote_channel(first);
  last_peer().open_remote_channel(second);
  EXPECT_THAT(log.texts(), ElementsAre("Remote data channel bootstrap ready", "Ignoring extra WebRTC data channel extra"));
  EXPECT_EQ(stream.current_data_channel()->get(), first);
  EXPECT_EQ(stream.channel_state(), ChannelState{});
  second->open();
  EXPECT_EQ(second->closes(), 1);
  EXPECT_EQ(stream.channel_state(), ChannelState{}) << "only the taken channel opens the stream";
  first->open();
  EXPECT_EQ(stream.channel_state(), ChannelState::open());
  EXPECT_EQ(first->closes(), 0);
}

TEST_F(PeerEventsTest, LocalCandidatesAsJsonUntilGatheringEnds) {
  auto handoff = set_up("webrtc://");
  auto stream = *handoff.take();
  LogCapture log({"vqx_common::webrtc"});
  last_peer().report_candidate(LocalCandidate{kLine});
  last_peer().report_candidate(LocalCandidate{"a=" + kLine});
  last_peer().report_candidate(LocalCandidate{"candidate:2 1 TCP 1015022591 127.0.0.1 9 typ host tcptype active"});
  last_peer().report_candidate(std::nullopt);
  last_peer().report_candidate(LocalCandidate{kLine});

  const auto text = next_candidate(stream);
  EXPECT_EQ(text, R"({"candidate":")" + kLine + R"(","sdpMid":"","sdpMLineIndex":0,"usernameFragment":null})");
  const auto object = nlohmann::ordered_json::parse(text.value());
  std::vector<std::string> members;
  for (const auto& [name, value] : object.items()) members.push_back(name);
  EXPECT_THAT(members, ElementsAre("candidate", "sdpMid", "sdpMLineIndex", "usernameFragment"));
  EXPECT_TRUE(object["sdpMLineIndex"].is_number_integer());
  EXPECT_TRUE(object["usernameFragment"].is_null());

  EXPECT_THAT(log.problems(), ElementsAre("failed to convert local ICE candidate to JSON: not an ICE candidate line"));
  EXPECT_THAT(next_candidate(stream).value(), ::testing::HasSubstr("tcptype active"));
  EXPECT_EQ(next_candidate(stream), std::nullopt) << "gathering ended: the candidate after it gave no text";
}

TEST_F(PeerEventsTest, DisconnectedThenConnectedOnlyFlipsTheFlag) {
  auto stream = open_offer();
  last_peer().report_state(PeerState::Disconnected);
  EXPECT_TRUE(stream.peer_disconnected());
  last_peer().report_state(PeerState::Connected);
  EXPECT_FALSE(stream.peer_disconnected());
  EXPECT_EQ(stream.channel_state(), ChannelState::open());
  EXPECT_EQ(bootstrap().closes(), 0);
  EXPECT_EQ(last_peer().closes(), 0);
}

TEST_F(PeerEventsTest, AFailedConnectionIsTornDownAndLeavesTheCache) {
  auto other = answering("sha-256 FF");
  auto stream = answering();
  cache_.entries.clear();
  cache_.entries.insert_or_assign("answer:one", stream);
  cache_.entries.insert_or_assign("offer:two", stream);
  cache_.entries.insert_or_assign("answer:other", other);
  auto channel = std::make_shared<FakeDataChannel>("bootstrap");
  last_peer().open_remote_channel(channel);
  channel->open();

  LogCapture log({"vqx_common::webrtc"});
  dynamic_cast<testing::FakePeerConnection&>(*stream.peer()).report_state(PeerState::Failed);
  EXPECT_EQ(stream.channel_state(), ChannelState::closed("failed"));
  EXPECT_EQ(channel->closes(), 1);
  EXPECT_THAT(log.texts(), ElementsAre("WebRTC session peer connection state: failed",
                                       "WebRTC session closing due to failed", "WebRTC session stream closed",
                                       "WebRTC session removed key: answer:one", "WebRTC session removed key: offer:two"));
  EXPECT_EQ(cache_.entries.size(), 1u);
  EXPECT_TRUE(cache_.entries.contains("answer:other"));
  // Candidates after the teardown give no text, and their channel has ended.
  dynamic_cast<testing::FakePeerConnection&>(*stream.peer()).report_candidate(LocalCandidate{kLine});
  EXPECT_EQ(next_candidate(stream), std::nullopt);

  // Closed after failed runs the teardown again; the last reason is the one seen.
  dynamic_cast<testing::FakePeerConnection&>(*stream.peer()).report_state(PeerState::Closed);
  EXPECT_EQ(stream.channel_state(), ChannelState::closed("closed"));
  EXPECT_EQ(other.channel_state(), ChannelState{});
}

}  // namespace
}  // namespace vqx::webrtc
