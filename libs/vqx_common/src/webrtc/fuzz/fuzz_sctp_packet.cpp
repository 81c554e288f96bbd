// Feeds arbitrary bytes, as an SCTP packet from the peer, to what reads such packets: the
// header, the heartbeat answer, the stream resets asked for and the DATA chunks, which then go
// to the reset hold's counts. Every chunk read lies within the packet, and a reset of every
// stream leaves nothing to wait for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "webrtc/gst/sctp_packet.h"
#include "webrtc/gst/stream_message_counts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vqx::webrtc::gst;
  const std::span<const std::uint8_t> packet(data, size);
  (void)sctp_addressing(packet);
  (void)first_chunk_type(packet);
  (void)is_heartbeat_answer(packet, 0x0102030405060708);
  const StreamResets resets = requested_stream_resets(packet);
  if (resets.streams.size() > size / 2) std::abort();
  const auto chunks = data_chunks(packet);
  if (size < 12 ? !chunks.empty() : chunks.size() > (size - 12) / 16) std::abort();
  StreamMessageCounts counts;
  for (const DataChunk& chunk : chunks) {
    counts.given(chunk);
    counts.passed(chunk.stream);
  }
  (void)counts.caught_up(resets);
  counts.forget({{}, true});
  if (!counts.caught_up({{}, true})) std::abort();
  return 0;
}
