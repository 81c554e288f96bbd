#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "webrtc/gst/sctp_packet.h"

namespace vqx::webrtc::gst {

// Per stream of an SCTP association, how many ordered messages the peer's packets have given
// the decoder and how many the stream's thread has passed on. A message counts once, with its
// last fragment, however often it is sent again; its stream sequence number tells.
class StreamMessageCounts {
 public:
  void given(const DataChunk& chunk);
  void passed(std::uint16_t stream);
  // Whether every stream `resets` names has passed on all it was given.
  bool caught_up(const StreamResets& resets) const;
  // Forgets the streams `resets` names: a stream's numbering starts again after its reset.
  void forget(const StreamResets& resets);

 private:
  struct Stream {
    std::uint64_t given = 0;
    std::uint64_t passed = 0;
    std::optional<std::uint16_t> last_sequence;
  };
  std::map<std::uint16_t, Stream> streams_;
};

}  // namespace vqx::webrtc::gst
