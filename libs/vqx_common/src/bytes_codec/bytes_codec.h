#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>

#include "base/byte_buffer.h"
#include "stream/io_result.h"

namespace vqx::bytes_codec {

// Largest payload a frame can carry: the 4-byte prefix holds the length shifted left by 2.
inline constexpr std::size_t kMaxFramePayload = 0x3FFFFFFF;

// Cuts a byte stream into frames and writes frames into one. A frame is a payload preceded by
// a 1 to 4 byte little-endian length prefix whose two low bits hold the prefix length minus 1.
// Pure and synchronous: the reader appends what it receives to a buffer and calls decode until
// it yields nothing; the writer encodes into a buffer that it then writes out.
class BytesCodec {
 public:
  // The next frame split off the front of `buffer`, nothing when more bytes are needed, or
  // "Too big packet" when the prefix declares more than the maximum packet length (the prefix
  // then stays in the buffer). Never allocates the declared length up front.
  stream::IoResult<std::optional<ByteBuffer>> decode(ByteBuffer& buffer);

  // Appends the prefix and the payload to `out`, or fails with "Overflow" and appends nothing
  // when the payload is longer than kMaxFramePayload.
  stream::Status encode(std::span<const std::uint8_t> payload, ByteBuffer& out) const;

  // Appends the prefix of a frame whose payload is `length` bytes long (at most
  // kMaxFramePayload) and makes room for that payload: the returned span is the start of
  // out.spare(). The caller writes the payload there and commits it, so a payload that is made
  // on the fly (a sealed record) lands in the frame without a copy.
  std::span<std::uint8_t> begin_frame(std::size_t length, ByteBuffer& out) const;

  // The largest payload decode accepts; encode ignores it.
  void set_max_packet_length(std::size_t length) { max_packet_length_ = length; }
  std::size_t max_packet_length() const { return max_packet_length_; }
  // Raw mode passes bytes through both ways without a prefix.
  void set_raw(bool raw) { raw_ = raw; }
  // A prefix has been read and its payload is not complete yet.
  bool awaiting_body() const { return body_length_.has_value(); }
  // Forgets a prefix already read, for a reader that throws away a broken stream's leftovers.
  void reset() { body_length_.reset(); }

 private:
  std::optional<std::size_t> body_length_;  // set while the payload of a read prefix is awaited
  std::size_t max_packet_length_ = std::numeric_limits<std::size_t>::max();
  bool raw_ = false;
};

}  // namespace vqx::bytes_codec
