#include "bytes_codec/bytes_codec.h"

#include <algorithm>
#include <array>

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
  if (raw_) {
    out.append(payload);
    return {};
  }
  const std::size_t n = payload.size();
  if (n > kMaxFramePayload) return stream::IoError(stream::IoErrorKind::InvalidInput, "Overflow");
  // The shortest prefix that holds n; its two low bits say how many bytes it has.
  const std::size_t prefix_length = n <= 0x3F ? 1 : n <= 0x3FFF ? 2 : n <= 0x3FFFFF ? 3 : 4;
  const auto value = static_cast<std::uint32_t>((n << 2) | (prefix_length - 1));
  std::array<std::uint8_t, 4> prefix{};
  for (std::size_t i = 0; i < prefix_length; ++i) prefix[i] = static_cast<std::uint8_t>(value >> (8 * i));
  out.reserve(prefix_length + n);
  out.append(std::span(prefix.data(), prefix_length));
  out.append(payload);
  return {};
}

}  // namespace vqx::bytes_codec
