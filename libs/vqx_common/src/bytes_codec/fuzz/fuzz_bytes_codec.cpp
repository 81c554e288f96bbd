// Feeds arbitrary bytes to the frame decoder in arbitrary chunks. Whatever the chunks, it must
// yield the same frames as when it gets the whole input at once, never a frame above its limit,
// and every frame must encode back to a frame that decodes to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bytes_codec/bytes_codec.h"

namespace {

using vqx::ByteBuffer;
using vqx::bytes_codec::BytesCodec;

constexpr std::size_t kLimit = 1 << 16;

// Frames decoded from `input` delivered in chunks of the given sizes (cycled), until the input
// runs out or decoding fails.
std::vector<std::vector<std::uint8_t>> decode_all(const std::uint8_t* input, std::size_t size,
                                                  const std::vector<std::size_t>& chunks, bool& failed) {
  BytesCodec codec;
  codec.set_max_packet_length(kLimit);
  ByteBuffer buffer;
  std::vector<std::vector<std::uint8_t>> frames;
  std::size_t offset = 0;
  std::size_t next_chunk = 0;
  failed = false;
  while (offset < size) {
    const std::size_t chunk = std::min(chunks[next_chunk++ % chunks.size()], size - offset);
    buffer.append(std::span(input + offset, chunk));
    offset += chunk;
    for (;;) {
      auto decoded = codec.decode(buffer);
      if (!decoded.ok()) {
        failed = true;
        return frames;
      }
      if (!decoded->has_value()) break;
      if ((*decoded)->size() > kLimit) std::abort();
      frames.push_back((*decoded)->to_vector());
    }
  }
  return frames;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first two bytes choose how the rest is cut into chunks.
  const std::vector<std::size_t> chunks = {static_cast<std::size_t>(data[0] % 7) + 1, std::size_t{data[1]} + 1};
  data += 2;
  size -= 2;

  bool whole_failed = false;
  bool chunks_failed = false;
  const auto whole = decode_all(data, size, {size == 0 ? 1 : size}, whole_failed);
  const auto cut = decode_all(data, size, chunks, chunks_failed);
  if (whole != cut || whole_failed != chunks_failed) std::abort();

  BytesCodec codec;
  for (const auto& frame : whole) {
    ByteBuffer wire;
    if (!codec.encode(frame, wire).ok()) std::abort();
    BytesCodec reader;
    auto again = reader.decode(wire);
    if (!again.ok() || !again->has_value() || (*again)->to_vector() != frame || !wire.empty()) std::abort();
  }
  return 0;
}
