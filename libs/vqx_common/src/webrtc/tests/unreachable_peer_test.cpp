// A pair whose peers cannot reach each other fails in bounded time, offered with either form of
// endpoint, and each side's gathering ends against a STUN server that never answers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stream/deadline.h"
#include "vqx_common/testing/run_to_completion.h"
#include "webrtc/async/channel.h"
#include "webrtc/spawn_setup.h"
#include "webrtc/tests/loopback_fixture.h"

namespace vqx::webrtc {
namespace {

using UnreachablePeerTest = testing::LoopbackPeersTest;

// A limit well above the few seconds the checks take.
constexpr std::uint64_t kFailureLimitMs = 20'000;

// Runs `tasks` at the same time and waits for them all; a task's exception fails the case.
asio::awaitable<void> all_of(std::vector<std::function<asio::awaitable<void>()>> tasks) {
  auto done = std::make_shared<Channel<std::exception_ptr>>();
  const auto executor = co_await asio::this_coro::executor;
  for (auto& task : tasks) {
    asio::co_spawn(executor, std::move(task), [sender = Channel<std::exception_ptr>::Sender(done)](std::exception_ptr thrown) {
      sender.send(thrown);
    });
  }
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    auto ended = co_await done->receive();
    if (auto* thrown = std::get_if<std::exception_ptr>(&ended); thrown && *thrown) std::rethrow_exception(*thrown);
  }
}

// Each side's candidates end of themselves while it is still connecting; then it fails.
asio::awaitable<void> gathers_then_fails(WebRtcStream side, std::string name) {
  while (co_await side.next_local_candidate()) {
  }
  EXPECT_EQ(side.channel_state(), ChannelState{}) << name << ": gathering ended with the connection";
  auto received = co_await side.next(stream::deadline_after(kFailureLimitMs));
  EXPECT_EQ(received.ok() ? "no failure" : received.error().message(), "WebRTC connection closed: failed") << name;
  EXPECT_EQ(side.channel_state(), ChannelState::closed("failed")) << name;
  (void)side.peer()->close();
}

// An offer made from `form` and its answer, each given only a candidate of a socket that never
// answers.
asio::awaitable<void> unreachable_pair(std::string form, std::string unreachable_candidate) {
  auto offer = tcp::testing::value_or_throw(co_await spawn_webrtc_setup(form, 0, false));
  auto answer = tcp::testing::value_or_throw(co_await spawn_webrtc_setup(offer.local_endpoint(), 0, false));
  tcp::testing::ok_or_throw(co_await offer.set_remote_endpoint(answer.local_endpoint()));
  tcp::testing::ok_or_throw(offer.add_remote_candidate(unreachable_candidate));
  tcp::testing::ok_or_throw(answer.add_remote_candidate(unreachable_candidate));
  std::string offer_name = "the offer of '" + form + "'";
  std::string answer_name = "the answer to '" + form + "'";
  std::vector<std::function<asio::awaitable<void>()>> sides;  // an initializer list cannot span a co_await
  sides.emplace_back([offer, offer_name] { return gathers_then_fails(offer, offer_name); });
  sides.emplace_back([answer, answer_name] { return gathers_then_fails(answer, answer_name); });
  co_await all_of(std::move(sides));
}

TEST_F(UnreachablePeerTest, APairThatCannotConnectFailsForEitherEndpointForm) {
  // The checks keep the number of requests the set-up asks for; only their waits are short.
  set_peer_timing_for_testing(testing::quick_timing());
  asio::ip::udp::socket silent(io_);
  silent.open(asio::ip::udp::v4());
  silent.bind({asio::ip::make_address("127.0.0.1"), 0});
  const std::string candidate = R"({"candidate":"candidate:1 1 UDP 2122252543 127.0.0.1 )" +
                                std::to_string(silent.local_endpoint().port()) +
                                R"( typ host","sdpMid":"","sdpMLineIndex":0,"usernameFragment":null})";
  // An empty endpoint keeps the stack's own number of binding requests; "webrtc://", and the
  // answer to either offer, use the set-up's.
  tcp::testing::run_to_completion(io_, all_of({[&] { return unreachable_pair("", candidate); },
                                               [&] { return unreachable_pair("webrtc://", candidate); }}));
}

}  // namespace
}  // namespace vqx::webrtc
