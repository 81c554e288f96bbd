#include "webrtc/gst/stream_message_counts.h"

#include <algorithm>

namespace vqx::webrtc::gst {
namespace {

// Half the span of stream sequence numbers: a number further ahead than this is behind.
constexpr std::uint16_t kHalfSequenceSpan = 0x8000;

bool names(const StreamResets& resets, std::uint16_t stream) {
  return resets.every_stream || std::find(resets.streams.begin(), resets.streams.end(), stream) != resets.streams.end();
}

}  // namespace

void StreamMessageCounts::given(const DataChunk& chunk) {
  // An unordered message has no number to tell a repeat by, and no channel of this side's is
  // unordered.
  if (chunk.unordered || !chunk.last_fragment) return;
  Stream& stream = streams_[chunk.stream];
  if (!stream.last_sequence) {
    stream.given += std::uint64_t{chunk.sequence} + 1;
  } else {
    const auto ahead = static_cast<std::uint16_t>(chunk.sequence - *stream.last_sequence);
    if (ahead == 0 || ahead >= kHalfSequenceSpan) return;  // sent again
    stream.given += ahead;
  }
  stream.last_sequence = chunk.sequence;
}

void StreamMessageCounts::passed(std::uint16_t stream) { ++streams_[stream].passed; }

bool StreamMessageCounts::caught_up(const StreamResets& resets) const {
  return std::none_of(streams_.begin(), streams_.end(), [&](const auto& entry) {
    return names(resets, entry.first) && entry.second.passed < entry.second.given;
  });
}

void StreamMessageCounts::forget(const StreamResets& resets) {
  std::erase_if(streams_, [&](const auto& entry) { return names(resets, entry.first); });
}

}  // namespace vqx::webrtc::gst
