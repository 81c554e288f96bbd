// The unread messages of a data channel: at most the limit is held, one byte more fails the
// queue and drops what it held.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include <boost/asio/io_context.hpp>

#include "vqx_common/testing/run_to_completion.h"
#include "webrtc/gst/message_queue.h"

namespace vqx::webrtc::gst {
namespace {

Bytes message(std::size_t size) {
  const std::vector<std::uint8_t> bytes(size, static_cast<std::uint8_t>(size));
  return Bytes(g_bytes_new(bytes.data(), bytes.size()));
}

// What the reader takes: message sizes, then "ended" or the failure's reason.
std::vector<std::string> drain(MessageQueue& queue) {
  std::vector<std::string> taken;
  asio::io_context io;
  tcp::testing::run_to_completion(io, [&]() -> asio::awaitable<void> {
    for (;;) {
      auto received = co_await queue.receive(nullptr);
      if (auto* bytes = std::get_if<Bytes>(&received)) {
        taken.push_back(std::to_string(g_bytes_get_size(bytes->get())));
        continue;
      }
      if (auto* failed = std::get_if<MessageQueue::Failed>(&received)) taken.push_back(failed->reason);
      if (std::holds_alternative<MessageQueue::Ended>(received)) taken.push_back("ended");
      co_return;
    }
  }());
  return taken;
}

TEST(MessageQueue, EitherSideOfTheLimit) {
  using Pushed = MessageQueue::Pushed;
  const std::string over = unread_limit_reason(100);
  struct Case {
    const char* name;
    std::vector<std::size_t> sizes;
    std::vector<Pushed> pushed;
    std::vector<std::string> taken;
  };
  const std::vector<Case> cases = {
      {"exactly the limit", {60, 40}, {Pushed::Queued, Pushed::Queued}, {"60", "40", "ended"}},
      {"one byte more", {60, 41}, {Pushed::Queued, Pushed::OverLimit}, {over}},
      {"one message over the limit", {101}, {Pushed::OverLimit}, {over}},
      {"nothing after the limit was passed", {60, 41, 1}, {Pushed::Queued, Pushed::OverLimit, Pushed::Dropped}, {over}},
      {"empty messages", {0, 100, 0}, {Pushed::Queued, Pushed::Queued, Pushed::Queued}, {"0", "100", "0", "ended"}},
  };
  for (const Case& c : cases) {
    MessageQueue queue(100);
    std::vector<Pushed> pushed;
    for (std::size_t size : c.sizes) pushed.push_back(queue.push(message(size)));
    queue.end();
    EXPECT_EQ(pushed, c.pushed) << c.name;
    EXPECT_EQ(queue.failed(), c.taken.back() == over) << c.name;
    EXPECT_EQ(drain(queue), c.taken) << c.name;
    EXPECT_EQ(queue.queued_bytes(), 0u) << c.name;
  }
}

TEST(MessageQueue, WhatIsReadMakesRoom) {
  MessageQueue queue(100);
  ASSERT_EQ(queue.push(message(100)), MessageQueue::Pushed::Queued);
  asio::io_context io;
  tcp::testing::run_to_completion(io, [&]() -> asio::awaitable<void> {
    auto first = co_await queue.receive(nullptr);
    EXPECT_TRUE(std::holds_alternative<Bytes>(first));
  }());
  EXPECT_EQ(queue.queued_bytes(), 0u);
  EXPECT_EQ(queue.push(message(100)), MessageQueue::Pushed::Queued);
  EXPECT_EQ(queue.queued_bytes(), 100u);
}

TEST(MessageQueue, AFailureDropsWhatWasQueuedAndKeepsItsFirstReason) {
  MessageQueue queue(100);
  ASSERT_EQ(queue.push(message(10)), MessageQueue::Pushed::Queued);
  queue.fail("the peer stopped answering");
  queue.fail("the peer connection failed");
  EXPECT_EQ(queue.push(message(10)), MessageQueue::Pushed::Dropped);
  EXPECT_EQ(drain(queue), std::vector<std::string>{"the peer stopped answering"});
  EXPECT_EQ(queue.queued_bytes(), 0u);
}

}  // namespace
}  // namespace vqx::webrtc::gst
