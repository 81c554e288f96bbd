#include "bytes_codec/bytes_codec.h"

#include <sys/mman.h>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vqx::bytes_codec {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes payload_of(std::size_t length) {
  Bytes payload(length);
  for (std::size_t i = 0; i < length; ++i) payload[i] = static_cast<std::uint8_t>(i * 7 + 1);
  return payload;
}

Bytes encoded(std::span<const std::uint8_t> payload) {
  BytesCodec codec;
  ByteBuffer out;
  EXPECT_TRUE(codec.encode(payload, out).ok());
  return out.to_vector();
}

// The frame decode yields now: its payload, "nothing yet" as nullopt.
std::optional<Bytes> decode_one(BytesCodec& codec, ByteBuffer& buffer) {
  auto decoded = codec.decode(buffer);
  EXPECT_TRUE(decoded.ok()) << decoded.error().message();
  if (!decoded.ok() || !decoded->has_value()) return std::nullopt;
  return (*decoded)->to_vector();
}

struct PrefixCase {
  std::size_t length;
  Bytes prefix;
};

const PrefixCase kPrefixCases[] = {
    {0, {0x00}},
    {63, {0xFC}},
    {64, {0x01, 0x01}},
    {300, {0xB1, 0x04}},
    {16383, {0xFD, 0xFF}},
    {16384, {0x02, 0x00, 0x01}},
    {4194303, {0xFE, 0xFF, 0xFF}},
    {4194304, {0x03, 0x00, 0x00, 0x01}},
    {0x3FFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF}},
};

TEST(BytesCodec, EncodesTheShortestPrefixAndDecodesItBack) {
  for (const auto& c : kPrefixCases) {
    SCOPED_TRACE(c.length);
    if (c.length <= 4194304) {
      const Bytes payload = payload_of(c.length);
      Bytes expected = c.prefix;
      expected.insert(expected.end(), payload.begin(), payload.end());
      const Bytes wire = encoded(payload);
      ASSERT_EQ(wire, expected);

      BytesCodec codec;
      ByteBuffer buffer = ByteBuffer::copy_of(wire);
      EXPECT_EQ(decode_one(codec, buffer), payload);
      EXPECT_TRUE(buffer.empty());
    } else {
      // A whole GiB is not worth building: the prefix alone must announce it and leave the
      // codec waiting for the payload, without reserving anywhere near that much.
      BytesCodec codec;
      ByteBuffer buffer = ByteBuffer::copy_of(c.prefix);
      EXPECT_EQ(decode_one(codec, buffer), std::nullopt);
      EXPECT_TRUE(codec.awaiting_body());
      EXPECT_LE(buffer.capacity(), 1024u * 1024u);
    }
  }
}

TEST(BytesCodec, RefusesToEncodeAPayloadAboveTheMaximum) {
  // An address range the size of the payload, never backed by memory: encode must refuse it
  // from its length alone (touching it would crash).
  const std::size_t length = kMaxFramePayload + 1;
  void* region = mmap(nullptr, length, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(region, MAP_FAILED);
  BytesCodec codec;
  ByteBuffer out = ByteBuffer::copy_of(Bytes{0xAA});
  const auto status = codec.encode(std::span(static_cast<const std::uint8_t*>(region), length), out);
  munmap(region, length);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().message(), "Overflow");
  EXPECT_EQ(status.error().kind(), stream::IoErrorKind::InvalidInput);
  EXPECT_EQ(out.to_vector(), Bytes{0xAA});
}

TEST(BytesCodec, ByteByByteDeliveryYieldsNothingUntilAFrameIsWhole) {
  const std::vector<Bytes> payloads = {payload_of(0), payload_of(5), payload_of(300), payload_of(70000),
                                       payload_of(1)};
  Bytes wire;
  std::vector<std::size_t> frame_ends;
  for (const auto& payload : payloads) {
    const Bytes frame = encoded(payload);
    wire.insert(wire.end(), frame.begin(), frame.end());
    frame_ends.push_back(wire.size());
  }

  BytesCodec codec;
  ByteBuffer buffer;
  std::vector<Bytes> received;
  for (std::size_t i = 0; i < wire.size(); ++i) {
    buffer.append(std::span(&wire[i], 1));
    while (auto frame = decode_one(codec, buffer)) {
      // A frame appears exactly when its last byte has arrived, not a byte earlier.
      ASSERT_LT(received.size(), frame_ends.size());
      ASSERT_EQ(i + 1, frame_ends[received.size()]);
      received.push_back(*frame);
    }
  }
  EXPECT_EQ(received, payloads);
}

TEST(BytesCodec, SplitsFramesOffWithoutCopyingThem) {
  BytesCodec codec;
  ByteBuffer buffer(4096);
  const Bytes first = encoded(payload_of(100));
  const Bytes second = encoded(payload_of(3));
  buffer.append(first);
  buffer.append(second);
  const std::uint8_t* first_payload = buffer.data() + 2;
  const std::uint8_t* second_payload = buffer.data() + first.size() + 1;

  auto a = codec.decode(buffer);
  auto b = codec.decode(buffer);
  auto none = codec.decode(buffer);
  ASSERT_TRUE(a.ok() && a->has_value() && b.ok() && b->has_value() && none.ok());
  EXPECT_EQ((*a)->data(), first_payload);
  EXPECT_EQ((*b)->data(), second_payload);
  EXPECT_EQ(**a, payload_of(100));
  EXPECT_EQ(**b, payload_of(3));
  EXPECT_FALSE(none->has_value());
}

TEST(BytesCodec, AcceptsALongerPrefixThanNeeded) {
  // A 2-byte prefix (5 * 4 + 1) declaring a 5-byte payload.
  BytesCodec codec;
  ByteBuffer buffer = ByteBuffer::copy_of(Bytes{0x15, 0x00, 1, 2, 3, 4, 5});
  EXPECT_EQ(decode_one(codec, buffer), (Bytes{1, 2, 3, 4, 5}));
}

TEST(BytesCodec, WaitsForAPartialPrefixWithoutConsumingIt) {
  BytesCodec codec;
  ByteBuffer buffer = ByteBuffer::copy_of(Bytes{0x03});  // first byte of a 4-byte prefix
  EXPECT_EQ(decode_one(codec, buffer), std::nullopt);
  EXPECT_EQ(buffer.size(), 1u);
  EXPECT_FALSE(codec.awaiting_body());
  buffer.append(Bytes{0x00, 0x00, 0x00});  // declares 0 bytes, in the long form
  EXPECT_EQ(decode_one(codec, buffer), Bytes{});
}

TEST(BytesCodec, EnforcesTheMaximumPacketLengthOnReceiveOnly) {
  const std::size_t limit = 100;
  for (const std::size_t length : {limit, limit + 1}) {
    SCOPED_TRACE(length);
    BytesCodec codec;
    codec.set_max_packet_length(limit);
    const Bytes wire = encoded(payload_of(length));  // encode ignores the limit
    ByteBuffer buffer = ByteBuffer::copy_of(wire);
    auto decoded = codec.decode(buffer);
    if (length == limit) {
      ASSERT_TRUE(decoded.ok() && decoded->has_value());
      EXPECT_EQ((*decoded)->size(), limit);
    } else {
      ASSERT_FALSE(decoded.ok());
      EXPECT_EQ(decoded.error().message(), "Too big packet");
      EXPECT_EQ(decoded.error().kind(), stream::IoErrorKind::InvalidData);
      EXPECT_EQ(buffer.size(), wire.size());  // the prefix stays
      EXPECT_FALSE(codec.awaiting_body());
    }
  }
}

TEST(BytesCodec, RawModePassesBytesThroughBothWays) {
  BytesCodec codec;
  codec.set_raw(true);
  ByteBuffer empty;
  EXPECT_EQ(decode_one(codec, empty), std::nullopt);
  ByteBuffer buffer = ByteBuffer::copy_of(Bytes{1, 2, 3, 4, 5});
  EXPECT_EQ(decode_one(codec, buffer), (Bytes{1, 2, 3, 4, 5}));
  ByteBuffer out;
  ASSERT_TRUE(codec.encode(Bytes{9, 8}, out).ok());
  EXPECT_EQ(out.to_vector(), (Bytes{9, 8}));
}

}  // namespace
}  // namespace vqx::bytes_codec
