#include "bytes_codec/bytes_codec.h"

#include <algorithm>
#include <cstring>

namespace vqx::bytes_codec {
namespace {

// A declared length is trusted only this far at a time: a peer that announces a huge frame and
// sends nothing makes us reserve no more than this per call.
constexpr std::size_t kMaxReserveStep = 256 * 1024;

}  // namespace

stream::IoResult<std::optional<ByteBuffer>> BytesCodec::decode(ByteBuffer& buffer) {
  if (raw_) {
    if (buffer.empty()) return std::optional<ByteBuffer>();
    return std::optional<ByteBuffer>(buffer.split_to(buffer.size()));
  }
  if (!body_length_) {
    if (buffer.empty()) return std::optional<ByteBuffer>();
    const std::size_t prefix_length = (buffer[0] & 3u) + 1;
    if (buffer.size() < prefix_length) return std::optional<ByteBuffer>();
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < prefix_length; ++i) value |= std::uint32_t{buffer[i]} << (8 * i);
    const std::size_t length = value >> 2;
    if (length > max_packet_length_) {
      return stream::IoError(stream::IoErrorKind::InvalidData, "Too big packet");
    }
    buffer.advance(prefix_length);
    const std::size_t missing = length > buffer.size() ? length - buffer.size() : 0;
    buffer.reserve(std::min(missing, kMaxReserveStep));
    body_length_ = length;
  }
  if (buffer.size() < *body_length_) return std::optional<ByteBuffer>();
  const std::size_t length = *body_length_;
  body_length_.reset();
  return std::optional<ByteBuffer>(buffer.split_to(length));
}

stream::Status BytesCodec::encode(std::span<const std::uint8_t> payload, ByteBuffer& out) const {
  if (payload.size() > kMaxFramePayload && !raw_) {
    return stream::IoError(stream::IoErrorKind::InvalidInput, "Overflow");
  }
  const auto body = begin_frame(payload.size(), out);
  if (!payload.empty()) std::memcpy(body.data(), payload.data(), payload.size());
  out.commit(payload.size());
  return {};
}

std::span<std::uint8_t> BytesCodec::begin_frame(std::size_t length, ByteBuffer& out) const {
  if (raw_) {
    out.reserve(length);
    return out.spare().first(length);
  }
  // The shortest prefix that holds the length; its two low bits say how many bytes it has.
  const std::size_t prefix_length = length <= 0x3F ? 1 : length <= 0x3FFF ? 2 : length <= 0x3FFFFF ? 3 : 4;
  const auto value = static_cast<std::uint32_t>((length << 2) | (prefix_length - 1));
  out.reserve(prefix_length + length);
  std::uint8_t* prefix = out.spare().data();
  for (std::size_t i = 0; i < prefix_length; ++i) prefix[i] = static_cast<std::uint8_t>(value >> (8 * i));
  out.commit(prefix_length);
  return out.spare().first(length);
}

}  // namespace vqx::bytes_codec
