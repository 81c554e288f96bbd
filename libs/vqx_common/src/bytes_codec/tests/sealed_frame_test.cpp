#include "bytes_codec/sealed_frame.h"

#include <array>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace vqx::bytes_codec {
namespace {

using Bytes = std::vector<std::uint8_t>;

stream::SecretKey key_of(std::uint8_t fill) {
  std::array<std::uint8_t, stream::SecretKey::kSize> bytes{};
  bytes.fill(fill);
  return stream::SecretKey(bytes);
}

// Sealing into the frame must put on the wire exactly what sealing a record and then framing it
// did, for every prefix length and with bytes already waiting in the buffer.
TEST(SealedFrame, MatchesARecordSealedThenFramed) {
  const BytesCodec codec;
  stream::EncryptionState in_place(key_of(7), stream::KeyMode::Shared);
  stream::EncryptionState two_step(key_of(7), stream::KeyMode::Shared);
  ByteBuffer sent;
  ByteBuffer expected;
  const Bytes waiting = {9, 8, 7};
  sent.append(waiting);
  expected.append(waiting);
  // Record lengths on both sides of each prefix-length step (payload + 16).
  for (const std::size_t length : {0u, 47u, 48u, 0x3FEFu, 0x3FF0u, 0x3FFFEFu, 0x3FFFF0u}) {
    Bytes payload(length);
    for (std::size_t i = 0; i < length; ++i) payload[i] = static_cast<std::uint8_t>(i * 31 + 5);
    append_sealed_frame(codec, in_place, payload, sent);
    ASSERT_TRUE(codec.encode(two_step.encrypt_record(payload).bytes(), expected).ok());
    ASSERT_EQ(sent, expected) << "payload of " << length;
  }
  EXPECT_EQ(in_place.send_counter(), two_step.send_counter());
}

}  // namespace
}  // namespace vqx::bytes_codec
