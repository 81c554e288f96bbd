// The stream over one data channel, on a fake stack: fragments out and in, the receive errors
// and their background close, the size limits, deadlines, the send gate and time-outs, keys,
// and the signalling calls.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "stream/session_keys.h"
#include "webrtc/peer_cache.h"
#include "webrtc/tests/webrtc_fixture.h"
#include "webrtc/webrtc_stream.h"

namespace vqx::webrtc {
namespace {

using stream::IoErrorKind;
using testing::Bytes;

Bytes pattern(std::size_t size) {
  Bytes bytes(size);
  std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
  return bytes;
}

Bytes message(std::uint8_t header, const Bytes& payload = {}) {
  Bytes bytes{header};
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  return bytes;
}

class WebRtcStreamTest : public testing::WebRtcFixture {
 protected:
  stream::IoResult<std::optional<stream::Frame>> receive(WebRtcStream& stream,
                                                         std::optional<stream::Deadline> deadline = std::nullopt) {
    std::optional<stream::IoResult<std::optional<stream::Frame>>> got;
    run([&]() -> asio::awaitable<void> { got.emplace(co_await stream.next(deadline)); });
    return std::move(*got);
  }
  stream::Status send(WebRtcStream& stream, std::span<const std::uint8_t> frame) {
    stream::Status sent;
    run([&]() -> asio::awaitable<void> { sent = co_await stream.send(frame); });
    return sent;
  }
};

TEST_F(WebRtcStreamTest, FramesGoOutAsFragmentsOfAtMost60000Bytes) {
  struct Case {
    std::size_t size;
    std::vector<std::pair<std::uint8_t, std::size_t>> fragments;  // header and message size
  };
  const std::vector<Case> cases = {
      {0, {{0, 1}}},
      {1, {{0, 2}}},
      {60'000, {{0, 60'001}}},
      {60'001, {{1, 60'001}, {0, 2}}},
      {120'000, {{1, 60'001}, {0, 60'001}}},
      {120'001, {{1, 60'001}, {1, 60'001}, {0, 2}}},
  };
  for (const Case& c : cases) {
    auto stream = open_offer();
    const Bytes frame = pattern(c.size);
    ASSERT_TRUE(send(stream, frame).ok()) << c.size;
    const auto written = raw().written();
    ASSERT_EQ(written.size(), c.fragments.size()) << c.size;
    Bytes joined;
    for (std::size_t i = 0; i < written.size(); ++i) {
      EXPECT_EQ(written[i][0], c.fragments[i].first) << c.size << " #" << i;
      EXPECT_EQ(written[i].size(), c.fragments[i].second) << c.size << " #" << i;
      joined.insert(joined.end(), written[i].begin() + 1, written[i].end());
    }
    EXPECT_EQ(joined, frame) << c.size;
  }
}

TEST_F(WebRtcStreamTest, FragmentsComeInAsFrames) {
  auto stream = open_offer();
  const Bytes big = pattern(130'000);
  raw().deliver(message(0));
  raw().deliver(message(0, {7, 8}));
  raw().deliver(message(1, Bytes(big.begin(), big.begin() + 60'000)));
  raw().deliver(message(1, Bytes(big.begin() + 60'000, big.begin() + 120'000)));
  raw().deliver(message(0, Bytes(big.begin() + 120'000, big.end())));
  raw().deliver(message(1, {1, 2}));
  raw().deliver(message(0));  // a last fragment of just its header completes the frame

  const std::vector<Bytes> expected = {{}, {7, 8}, big, {1, 2}};
  for (const Bytes& frame : expected) {
    auto received = receive(stream);
    ASSERT_TRUE(received.ok()) << received.error().message();
    ASSERT_TRUE(received->has_value());
    EXPECT_EQ((*received)->to_vector(), frame);
  }
  // Every message counts whole, its header included.
  EXPECT_EQ(stream.bytes_received(), 1u + 3 + (130'000 + 3) + 3 + 1);
  EXPECT_EQ(last_peer().closes(), 0);
}

TEST_F(WebRtcStreamTest, ReceiveFailuresCloseThePeerInTheBackground) {
  struct Case {
    std::string name;
    std::function<void(testing::FakeRawChannel&)> script;
    std::optional<IoErrorKind> kind;  // none: the end of the stream
    std::string message;
  };
  const std::vector<Case> cases = {
      {"bare FRAG_MORE", [](auto& raw) { raw.deliver(message(1)); }, IoErrorKind::InvalidData,
       "WebRTC FRAG_MORE fragment carries no payload"},
      {"header 7", [](auto& raw) { raw.deliver(message(7, {1})); }, IoErrorKind::InvalidData,
       "WebRTC fragment header 7 is neither FRAG_END nor FRAG_MORE"},
      {"read error", [](auto& raw) { raw.fail_next_read("reset by peer"); }, IoErrorKind::Other,
       "data channel read error: reset by peer"},
      {"end", [](auto& raw) { raw.deliver_end(); }, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    auto stream = open_offer();
    raw().deliver(message(1, {9}));  // a frame begun: the failure drops it
    c.script(raw());
    auto received = receive(stream);
    if (c.kind) {
      ASSERT_FALSE(received.ok()) << c.name;
      EXPECT_EQ(received.error().kind(), *c.kind) << c.name;
      EXPECT_EQ(received.error().message(), c.message) << c.name;
    } else {
      ASSERT_TRUE(received.ok()) << c.name;
      EXPECT_FALSE(received->has_value()) << c.name;
    }
    EXPECT_EQ(last_peer().closes(), 0) << c.name << ": closed in the background, not at once";
    settle();
    EXPECT_EQ(last_peer().closes(), 1) << c.name;
    // The connection reports closed: later receives fail at once.
    auto later = receive(stream);
    ASSERT_FALSE(later.ok()) << c.name;
    EXPECT_EQ(later.error().message(), "WebRTC connection closed: closed") << c.name;
  }
}

// The peer closes the channel: the stream reports closed and is not handed out again at once,
// its peer connection is closed, and what arrived before the close is still read, then the end.
TEST_F(WebRtcStreamTest, AChannelThePeerClosedIsReadToItsEndAndNotReusedAgain) {
  auto stream = open_offer();
  raw().deliver(message(0, {7, 8}));
  EXPECT_TRUE(reusable(stream, false));

  bootstrap().report_closed();

  EXPECT_EQ(stream.channel_state(), ChannelState::closed("closed"));
  EXPECT_FALSE(reusable(stream, false));
  EXPECT_EQ(last_peer().closes(), 1);
  auto kept = receive(stream);
  ASSERT_TRUE(kept.ok() && kept->has_value());
  EXPECT_EQ((*kept)->to_vector(), (Bytes{7, 8}));
  for (int later = 0; later < 2; ++later) {
    auto end = receive(stream);
    ASSERT_TRUE(end.ok()) << end.error().message();
    EXPECT_FALSE(end->has_value());
  }
  EXPECT_EQ(send(stream, Bytes{1}).error().message(), "WebRTC connection closed: closed");
}

TEST_F(WebRtcStreamTest, TheLargestFrameIsAcceptedAndOneByteMoreRefused) {
  // The limit is read at each fragment; a small one shows the boundary.
  for (std::size_t excess : {0, 1}) {
    auto stream = open_offer();
    stream.set_max_frame_size(10);
    raw().deliver(message(1, Bytes(5, 1)));
    raw().deliver(message(0, Bytes(5 + excess, 2)));
    auto received = receive(stream);
    if (excess == 0) {
      ASSERT_TRUE(received.ok());
      EXPECT_EQ((*received)->size(), 10u);
    } else {
      ASSERT_FALSE(received.ok());
      EXPECT_EQ(received.error().kind(), IoErrorKind::InvalidData);
      EXPECT_EQ(received.error().message(), "WebRTC reassembled message exceeded maximum frame size");
    }
  }
  auto single = open_offer();
  single.set_max_frame_size(10);
  raw().deliver(message(0, Bytes(11, 3)));
  EXPECT_EQ(receive(single).error().message(), "WebRTC reassembled message exceeded maximum frame size");

  // Sending: 0x3FFFFFFF bytes pass the size check (and fail here only because the connection
  // failed), one more is "Overflow"; neither reads a byte of the frame.
  auto stream = open_offer();
  const std::uint8_t byte = 0;
  EXPECT_EQ(send(stream, {&byte, kMaxFrameSize + 1}).error().message(), "Overflow");
  EXPECT_EQ(send(stream, {&byte, kMaxFrameSize + 1}).error().kind(), IoErrorKind::InvalidInput);
  last_peer().report_state(PeerState::Failed);
  EXPECT_EQ(send(stream, {&byte, kMaxFrameSize}).error().message(), "WebRTC connection closed: failed");
  EXPECT_TRUE(raw().written().empty());
}

TEST_F(WebRtcStreamTest, ADeadlineMidFrameLosesNothing) {
  auto stream = open_offer();
  auto clone = stream;
  raw().deliver(message(1, {1, 2}));
  auto timed_out = receive(stream, std::chrono::steady_clock::now());
  ASSERT_FALSE(timed_out.ok());
  EXPECT_EQ(timed_out.error().kind(), IoErrorKind::DeadlineElapsed);
  raw().deliver(message(0, {3}));
  // Any handle of the stream goes on with the frame.
  auto received = receive(clone);
  ASSERT_TRUE(received.ok());
  EXPECT_EQ((*received)->to_vector(), (Bytes{1, 2, 3}));
  EXPECT_EQ(last_peer().closes(), 0);
}

TEST_F(WebRtcStreamTest, WithoutASendTimeOutASendWaitsForTheChannel) {
  auto handoff = set_up("webrtc://");
  auto stream = *handoff.take();
  stream.record()->claimed.store(true);
  bool done = false;
  stream::Status sent;
  asio::co_spawn(io_, [&]() -> asio::awaitable<void> {
    const Bytes frame = {5};
    sent = co_await stream.send(frame);
    done = true;
  }, asio::detached);
  settle();
  EXPECT_FALSE(done);
  bootstrap().open();
  settle();
  EXPECT_TRUE(done);
  EXPECT_TRUE(sent.ok());
  EXPECT_EQ(raw().written(), (std::vector<Bytes>{{0, 5}}));
}

TEST_F(WebRtcStreamTest, SendTimeOutsOfEachStep) {
  const Bytes frame = pattern(10);
  {
    auto handoff = set_up("webrtc://", 1);  // the channel never opens
    auto stream = *handoff.take();
    auto sent = send(stream, frame);
    EXPECT_EQ(sent.error().kind(), IoErrorKind::TimedOut);
    EXPECT_EQ(sent.error().message(), "WebRTC connect timeout");
  }
  {
    auto stream = open_offer(1);
    AsyncSemaphore::Permit held;
    run([&]() -> asio::awaitable<void> {
      held = std::move(std::get<AsyncSemaphore::Permit>(co_await stream.send_gate()->acquire()));
    });
    auto sent = send(stream, frame);
    EXPECT_EQ(sent.error().kind(), IoErrorKind::TimedOut);
    EXPECT_EQ(sent.error().message(), "WebRTC send gate timeout");
    held.release();
    settle();
    EXPECT_EQ(last_peer().closes(), 0) << "nothing went out: the connection stays";
  }
  {
    auto stream = open_offer(1);
    raw().hold_writes(true);
    auto sent = send(stream, frame);
    EXPECT_EQ(sent.error().kind(), IoErrorKind::TimedOut);
    EXPECT_EQ(sent.error().message(), "WebRTC send timeout");
    // The permit stays taken until the background close has run.
    EXPECT_EQ(stream.send_gate()->available(), 0u);
    settle();
    EXPECT_EQ(last_peer().closes(), 1);
    EXPECT_EQ(stream.send_gate()->available(), 1u);
  }
}

TEST_F(WebRtcStreamTest, AFailedWriteClosesThePeerOnlyAfterPartOfAFrameWentOut) {
  const Bytes frame = pattern(60'001);
  for (std::size_t failing : {0, 1}) {
    auto stream = open_offer();
    raw().fail_write(failing, "write refused");
    auto sent = send(stream, frame);
    EXPECT_EQ(sent.error().message(), "write refused");
    if (failing == 0) {
      EXPECT_EQ(stream.send_gate()->available(), 1u);
      settle();
      EXPECT_EQ(last_peer().closes(), 0);
    } else {
      EXPECT_EQ(stream.send_gate()->available(), 0u);
      settle();
      EXPECT_EQ(last_peer().closes(), 1);
      EXPECT_EQ(stream.send_gate()->available(), 1u);
    }
  }
}

TEST_F(WebRtcStreamTest, ClosedGateAndClosedConnection) {
  auto stream = open_offer();
  stream.send_gate()->close("shutting down");
  auto sent = send(stream, Bytes{1});
  EXPECT_EQ(sent.error().kind(), IoErrorKind::BrokenPipe);
  EXPECT_EQ(sent.error().message(), "WebRTC send gate closed: shutting down");

  auto other = open_offer(100);
  last_peer().report_state(PeerState::Closed);
  EXPECT_EQ(send(other, Bytes{1}).error().message(), "WebRTC connection closed: closed");
  EXPECT_EQ(other.send_gate()->available(), 1u);
}

TEST_F(WebRtcStreamTest, KeyExchangeVersions) {
  auto stream = open_offer();
  const auto transcript = [](std::uint32_t version) {
    return stream::KeyExchangeTranscript{Bytes(32, 1), Bytes(32, 2), version, version};
  };
  EXPECT_EQ(stream.set_key({}, true, transcript(1)).error().message(), "key exchange version 1 does not apply to WebRTC");
  EXPECT_EQ(stream.set_key({}, true, transcript(2)).error().message(), "unsupported key exchange version 2");
  EXPECT_TRUE(stream.set_key({}, true, transcript(0)).ok());
  EXPECT_TRUE(stream.secured());
  // Frames stay as they are.
  ASSERT_TRUE(send(stream, Bytes{4, 2}).ok());
  EXPECT_EQ(raw().written().back(), (Bytes{0, 4, 2}));
}

TEST_F(WebRtcStreamTest, RemoteCandidatesAndAnswer) {
  auto stream = open_offer();
  struct Case {
    std::string json;
    bool accepted;
    bool forwarded;
  };
  const std::vector<Case> cases = {
      {R"({"candidate":"candidate:1 1 UDP 2015364095 127.0.0.1 41202 typ host","sdpMid":"","sdpMLineIndex":0,"usernameFragment":null})",
       true, true},
      {R"({"candidate":"candidate:2 1 UDP 2015364095 a1b2.local 41203 typ host"})", true, false},
      {R"({"candidate":""})", true, true},
      {"candidate:1 1 UDP 1 127.0.0.1 1 typ host", false, false},
      {R"({"candidate":5})", false, false},
      {R"({"candidate":"candidate:1 1 UDP"})", false, false},
      {R"({"candidate":"a=candidate:1 1 UDP 1 127.0.0.1 1 typ host"})", false, false},
      {R"({"candidate":"candidate:1 1 UDP 1 127.0.0.1 1 typ host","sdpMLineIndex":-1})", false, false},
  };
  std::size_t forwarded = 0;
  for (const Case& c : cases) {
    auto added = stream.add_remote_candidate(c.json);
    EXPECT_EQ(added.ok(), c.accepted) << c.json;
    if (!added.ok()) {
      EXPECT_EQ(added.error().kind(), IoErrorKind::InvalidInput) << c.json;
    }
    if (c.forwarded) ++forwarded;
    EXPECT_EQ(last_peer().remote_candidates().size(), forwarded) << c.json;
  }
  // A refused text leaves the stream usable.
  EXPECT_TRUE(send(stream, Bytes{1}).ok());

  stream::Status applied;
  run([&]() -> asio::awaitable<void> { applied = co_await stream.set_remote_endpoint("webrtc://abc"); });
  EXPECT_EQ(applied.error().message(), "Failed to decode Base64 SDP");
  const std::string answer = encode_webrtc_endpoint({SdpType::Answer, "v=0\r\n"}, false).value();
  run([&]() -> asio::awaitable<void> { applied = co_await stream.set_remote_endpoint(answer); });
  EXPECT_TRUE(applied.ok());
  EXPECT_EQ(last_peer().remote_description(), (SessionDescription{SdpType::Answer, "v=0\r\n"}));
}

TEST_F(WebRtcStreamTest, OnlyATransportStreamClosesThePeerWhenReleased) {
  auto stream = open_offer();
  { auto clone = stream; }
  settle();
  EXPECT_EQ(last_peer().closes(), 0);
  {
    auto transport = WebRtcStream::into_transport_stream(stream);
    EXPECT_EQ(transport.transport().local_address(), std::nullopt);
  }
  settle();
  EXPECT_EQ(last_peer().closes(), 1);
}

}  // namespace
}  // namespace vqx::webrtc
