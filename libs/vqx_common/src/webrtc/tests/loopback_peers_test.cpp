// Two WebRTC streams of this process over GStreamer's webrtcbin on 127.0.0.1: frames of every
// size both ways, and a certificate of its own for each peer connection.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>
#include <numeric>
#include <vector>

#include "vqx_common/testing/log_capture.h"
#include "vqx_common/testing/run_to_completion.h"
#include "webrtc/async/channel.h"
#include "webrtc/gst/close_thread.h"
#include "webrtc/peer_cache.h"
#include "webrtc/tests/lagging_stream_threads.h"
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

// One pair whose `sender` side closes right after a send: the other side reads the frame,
// then the end.
asio::awaitable<void> send_then_close(bool offer_sends, std::size_t size, int round) {
  auto opened = co_await testing::LoopbackPair::open(10'000);
  if (!opened) throw std::runtime_error(opened.error());
  auto& pair = **opened;
  auto& sender = offer_sends ? pair.offer() : pair.answer();
  auto& receiver = offer_sends ? pair.answer() : pair.offer();
  Bytes frame(size);
  std::iota(frame.begin(), frame.end(), static_cast<std::uint8_t>(round));

  tcp::testing::ok_or_throw(co_await sender.send(frame));
  (void)sender.peer()->close();

  auto got = co_await receiver.next(std::chrono::steady_clock::now() + std::chrono::seconds(10));
  EXPECT_TRUE(got.ok() && got->has_value() && (*got)->to_vector() == frame)
      << "round " << round << ": " << (!got.ok() ? got.error().message() : got->has_value() ? "another frame" : "the end");
  EXPECT_TRUE(ended(co_await receiver.next(std::chrono::steady_clock::now() + std::chrono::seconds(10))));
  EXPECT_TRUE(co_await pair.wait_until_closed(std::chrono::seconds(10)));
}

// A frame whose send has completed is delivered, however soon after it the sender closes:
// webrtcbin resets a closing channel's stream as soon as its own queue is empty, while its
// SCTP encoder may still be taking the frame in, and the reset then dropped about one frame
// in seven. Forty such closes, five pairs at a time; mostly the offer sends a small frame, as
// where the loss showed, and now and then the answer, or a frame of two fragments.
TEST_F(LoopbackPeersTest, EveryFrameSentBeforeACloseIsDelivered) {
  constexpr int kBatches = 8;
  constexpr int kPairsAtOnce = 5;
  for (int batch = 0; batch < kBatches && !HasFailure(); ++batch) {
    tcp::testing::run_to_completion(io_, [&]() -> asio::awaitable<void> {
      auto done = std::make_shared<Channel<int>>();
      const auto executor = co_await asio::this_coro::executor;
      for (int pair = 0; pair < kPairsAtOnce; ++pair) {
        const int round = batch * kPairsAtOnce + pair;
        const bool offer_sends = round % 8 != 7;
        const std::size_t size = round % 8 == 3 ? 60'001 : 100;
        asio::co_spawn(
            executor,
            [offer_sends, size, round, finished = Channel<int>::Sender(done)]() -> asio::awaitable<void> {
              try {
                co_await send_then_close(offer_sends, size, round);
              } catch (const std::exception& error) {
                ADD_FAILURE() << "round " << round << ": " << error.what();
              }
            },
            asio::detached);
      }
      // Ends once every round has let go of its sender.
      while (!std::holds_alternative<Channel<int>::Ended>(co_await done->receive())) {
      }
    }());
  }
}

// GStreamer's SCTP decoder empties a stream's queue unread as the peer's reset of the stream
// arrives. With each stream's thread starting 400 ms late, longer than SCTP waits before it
// acknowledges what arrived (upon which the peer sends its reset), what a side sends just
// before its close still waits in that queue as the reset comes: the channel's opening, and a
// frame. The reset waits for them at the decoder's door.
TEST_F(LoopbackPeersTest, WhatASideSentBeforeItsCloseReachesAPeerWhoseStreamThreadsLag) {
  const testing::LaggingStreamThreads lagging(std::chrono::milliseconds(400));
  for (const bool offer_sends : {true, false}) {
    tcp::testing::run_to_completion(io_, send_then_close(offer_sends, 100, offer_sends ? 0 : 1));
  }
  tcp::testing::run_to_completion(io_, [&]() -> asio::awaitable<void> {
    auto opened = co_await testing::LoopbackPair::open(10'000);
    if (!opened) throw std::runtime_error(opened.error());
    auto& pair = **opened;
    (void)pair.offer().peer()->close();
    EXPECT_TRUE(ended(co_await pair.answer().next(std::chrono::steady_clock::now() + std::chrono::seconds(10))))
        << "a channel closed while opening";
    EXPECT_TRUE(co_await pair.wait_until_closed(std::chrono::seconds(10)));
  }());
}

// A channel that has carried no message, whether it is still opening (as when the caller gives
// up while the pair connects) or open, has its close reach the peer at once: the peer's stream
// ends while the closing side's pipeline is still held on the close thread, so from the close
// of the channel (one still opening is closed as soon as it opens), never from the pipeline's
// stop. Then both sides end, within the close grace at most. The grace is longer here than the
// product's second, since a close waits for a channel still opening within it and a loaded
// machine may take more than that to connect the pair; it stays short of the peer's own wait
// for the end, so a close whose last answer is lost ends the round in seconds.
TEST_F(LoopbackPeersTest, ACloseOfAChannelThatCarriedNothingReachesThePeerAtOnce) {
  PeerTiming timing;
  timing.close_grace = std::chrono::seconds(8);
  set_peer_timing_for_testing(timing);
  for (int round = 0; round < 12 && !HasFailure(); ++round) {
    const bool offer_closes = round % 2 == 0;
    const bool opening = round % 4 < 2;
    tcp::testing::run_to_completion(io_, [&]() -> asio::awaitable<void> {
      auto opened = co_await testing::LoopbackPair::open(10'000);
      if (!opened) throw std::runtime_error(opened.error());
      auto& pair = **opened;
      auto& closer = offer_closes ? pair.offer() : pair.answer();
      auto& other = offer_closes ? pair.answer() : pair.offer();
      if (opening) {
        // No candidate has crossed yet: the pair cannot have connected.
        EXPECT_EQ(closer.channel_state(), ChannelState{});
      } else if (!co_await pair.wait_until_open(std::chrono::seconds(8))) {
        throw std::runtime_error("the pair did not open");
      }
      const std::string name = std::string(offer_closes ? "the offer" : "the answer") + " closed " +
                               (opening ? "while opening" : "once open") + ", round " + std::to_string(round);
      std::promise<void> release;
      gst::run_on_close_thread([held = release.get_future().share()] { held.wait(); });

      (void)closer.peer()->close();

      // The peer's own watch would take 30 s, and its connection attempt about 10 s to fail.
      const bool other_ended = ended(co_await other.next(std::chrono::steady_clock::now() + std::chrono::seconds(10)));
      release.set_value();
      EXPECT_TRUE(other_ended) << name;
      EXPECT_TRUE(co_await pair.wait_until_closed(std::chrono::seconds(12))) << name;
      EXPECT_EQ(closer.channel_state(), ChannelState::closed("closed")) << name;
      EXPECT_EQ(other.channel_state(), ChannelState::closed("closed")) << name;
    }());
  }
}

}  // namespace
}  // namespace vqx::webrtc
