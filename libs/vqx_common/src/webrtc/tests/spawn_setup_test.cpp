// Running a set-up on the WebRTC I/O runtime and taking its stream: the runtime that could not
// be built, a failing task, the set-up's own errors, the claimed mark, and the close of a peer
// whose stream nobody claimed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "webrtc/spawn_setup.h"
#include "webrtc/tests/webrtc_fixture.h"

namespace vqx::webrtc {
namespace {

using SpawnResult = Result<WebRtcStream, stream::IoError>;

class SpawnSetupTest : public testing::WebRtcFixture {
 protected:
  SpawnResult spawn(std::optional<asio::any_io_executor> runtime, SetupTask task) {
    std::optional<SpawnResult> result;
    run([&]() -> asio::awaitable<void> { result.emplace(co_await spawn_webrtc_setup_on(runtime, task)); });
    return std::move(*result);
  }
  SetupTask set_up_task(std::string endpoint) {
    return [this, endpoint] { return start_webrtc_stream(services(), endpoint, 0, false); };
  }
};

TEST_F(SpawnSetupTest, WithoutARuntimeNoTaskStarts) {
  bool started = false;
  auto result = spawn(std::nullopt, [&]() -> asio::awaitable<Result<WebRtcHandoff, stream::IoError>> {
    started = true;
    co_return WebRtcHandoff();
  });
  EXPECT_EQ(result.error().message(), "WebRTC I/O runtime unavailable");
  EXPECT_FALSE(started);
}

TEST_F(SpawnSetupTest, FailuresOfTheTaskAndOfTheSetUp) {
  auto thrown = spawn(io_.get_executor(), []() -> asio::awaitable<Result<WebRtcHandoff, stream::IoError>> {
    throw std::runtime_error("no memory for the peer");
    co_return WebRtcHandoff();
  });
  EXPECT_EQ(thrown.error().message(), "WebRTC setup task failed: task panicked: no memory for the peer");

  // The set-up's own error comes back as it is.
  auto refused = spawn(io_.get_executor(), set_up_task("webrtc://abc"));
  EXPECT_EQ(refused.error().message(), "Failed to decode Base64 SDP");
  EXPECT_EQ(refused.error().kind(), stream::IoErrorKind::InvalidInput);

  auto empty = spawn(io_.get_executor(), []() -> asio::awaitable<Result<WebRtcHandoff, stream::IoError>> {
    co_return WebRtcHandoff();
  });
  EXPECT_EQ(empty.error().message(), "WebRTC setup handoff was empty");
}

TEST_F(SpawnSetupTest, ATakenStreamIsClaimedAndStaysOpen) {
  auto stream = spawn(io_.get_executor(), set_up_task("webrtc://"));
  ASSERT_TRUE(stream.ok());
  EXPECT_TRUE(stream->record()->claimed.load());
  EXPECT_EQ(stream->record()->live_handles.load(), 0u);
  // The same offer answered again and that result dropped unclaimed: the peer stays.
  auto answered = spawn(io_.get_executor(), set_up_task(offer_endpoint()));
  ASSERT_TRUE(answered.ok());
  { auto again = set_up(offer_endpoint()); }
  settle();
  EXPECT_EQ(stack_.peers().size(), 2u);
  EXPECT_EQ(stack_.peers()[0]->closes(), 0);
  EXPECT_EQ(stack_.peers()[1]->closes(), 0);
}

TEST_F(SpawnSetupTest, AnUnclaimedResultClosesItsPeerOnceItsLastHandleGoes) {
  {
    auto first = set_up(offer_endpoint());
    {
      auto second = set_up(offer_endpoint());  // the cached stream handed out again
      EXPECT_EQ(stack_.peers().size(), 1u);
    }
    settle();
    EXPECT_EQ(last_peer().closes(), 0) << "one handle is still out";
  }
  settle();
  EXPECT_EQ(last_peer().closes(), 1);
  EXPECT_TRUE(cache_.entries.empty()) << "the closed peer left the cache";
  settle();
  EXPECT_EQ(last_peer().closes(), 1);
}

}  // namespace
}  // namespace vqx::webrtc
