// What the reset hold counts of each stream: the ordered messages the peer's packets gave the
// decoder, once each, against those the stream's thread passed on.
#include <gtest/gtest.h>

#include <vector>

#include "webrtc/gst/stream_message_counts.h"

namespace vqx::webrtc::gst {
namespace {

DataChunk whole(std::uint16_t stream, std::uint16_t sequence) { return {stream, sequence, false, true}; }

StreamResets of(std::vector<std::uint16_t> streams) { return {std::move(streams), false}; }

// `chunks` given on stream 1 and `passed` messages passed on leave the stream one message
// short.
struct Case {
  const char* name;
  std::vector<DataChunk> chunks;
  int passed;
};

TEST(StreamMessageCounts, EachMessageCountsOnceWithItsLastFragment) {
  const std::vector<Case> cases = {
      {"three messages", {whole(1, 0), whole(1, 1), whole(1, 2)}, 2},
      {"a message sent again", {whole(1, 0), whole(1, 1), whole(1, 1), whole(1, 0)}, 1},
      {"fragments", {{1, 0, false, false}, {1, 0, false, false}, whole(1, 0), {1, 1, false, false}, whole(1, 1)}, 1},
      {"numbers wrapping round", {whole(1, 0xFFFE), whole(1, 0xFFFF), whole(1, 0), whole(1, 1)}, 0xFFFF + 2},
      {"a gap the stream fills in order", {whole(1, 0), whole(1, 3)}, 3},
      {"unordered messages do not count", {whole(1, 0), {1, 0, true, true}, {1, 9, true, true}}, 0},
  };
  for (const Case& c : cases) {
    StreamMessageCounts counts;
    for (const DataChunk& chunk : c.chunks) counts.given(chunk);
    for (int i = 0; i < c.passed; ++i) counts.passed(1);
    EXPECT_FALSE(counts.caught_up(of({1}))) << c.name;
    EXPECT_TRUE(counts.caught_up(of({2}))) << c.name << ": another stream";
    counts.passed(1);
    EXPECT_TRUE(counts.caught_up(of({1}))) << c.name;
  }
}

TEST(StreamMessageCounts, AResetForgetsOnlyTheStreamsItNames) {
  StreamMessageCounts counts;
  counts.given(whole(1, 0));
  counts.given(whole(2, 0));
  EXPECT_FALSE(counts.caught_up({{}, true}));
  counts.forget(of({1}));
  EXPECT_TRUE(counts.caught_up(of({1})));
  EXPECT_FALSE(counts.caught_up(of({1, 2})));
  // After its reset a stream numbers its messages from 0 again.
  counts.given(whole(1, 0));
  EXPECT_FALSE(counts.caught_up(of({1})));
  counts.passed(1);
  EXPECT_TRUE(counts.caught_up(of({1})));
  counts.forget({{}, true});
  EXPECT_TRUE(counts.caught_up({{}, true}));
}

}  // namespace
}  // namespace vqx::webrtc::gst
