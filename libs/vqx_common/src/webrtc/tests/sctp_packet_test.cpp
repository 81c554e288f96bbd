// The liveness watch's own SCTP packets: a HEARTBEAT the peer's stack takes as one of its own
// peer's, and the recognition of the answer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "webrtc/gst/sctp_packet.h"

namespace vqx::webrtc::gst {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(SctpPacket, ChecksumIsCrc32cWithItsOwnFieldAsZero) {
  // The CRC32c check value of 32 zero bytes (RFC 3720, B.4).
  Bytes packet(32, 0);
  EXPECT_EQ(sctp_checksum(packet), 0x8A9136AAu);
  // Whatever the checksum field holds does not count.
  for (std::size_t i = 8; i < 12; ++i) packet[i] = 0xEE;
  EXPECT_EQ(sctp_checksum(packet), 0x8A9136AAu);
}

TEST(SctpPacket, HeartbeatCarriesTheAddressingAndTheKey) {
  const SctpAddressing addressing{5000, 5001, 0x11223344};
  const Bytes packet = heartbeat_packet(addressing, 0x0102030405060708, 9);
  const Bytes expected = {
      0x13, 0x88, 0x13, 0x89, 0x11, 0x22, 0x33, 0x44,  // ports, verification tag
      0, 0, 0, 0,                                      // checksum, below
      4, 0, 0, 24,                                     // HEARTBEAT, no flags, 24 bytes
      0, 1, 0, 20,                                     // heartbeat information, 20 bytes
      1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0, 9};
  ASSERT_EQ(packet.size(), expected.size());
  EXPECT_EQ(Bytes(packet.begin() + 12, packet.end()), Bytes(expected.begin() + 12, expected.end()));
  EXPECT_EQ(Bytes(packet.begin(), packet.begin() + 8), Bytes(expected.begin(), expected.begin() + 8));
  // Least significant byte first.
  const std::uint32_t checksum = sctp_checksum(packet);
  EXPECT_EQ(Bytes(packet.begin() + 8, packet.begin() + 12),
            (Bytes{static_cast<std::uint8_t>(checksum), static_cast<std::uint8_t>(checksum >> 8),
                   static_cast<std::uint8_t>(checksum >> 16), static_cast<std::uint8_t>(checksum >> 24)}));
  EXPECT_EQ(sctp_addressing(packet), addressing);
  EXPECT_EQ(first_chunk_type(packet), kSctpHeartbeat);
}

TEST(SctpPacket, OnlyTheAnswerToThisKeyIsRecognised) {
  const std::uint64_t key = 0xA5A5A5A5A5A5A5A5;
  // The peer answers with the chunk type changed and the information copied.
  Bytes answer = heartbeat_packet({5000, 5000, 7}, key, 1);
  answer[12] = kSctpHeartbeatAck;
  Bytes bundled = answer;
  bundled.insert(bundled.end(), {3, 0, 0, 4});
  struct Case {
    const char* name;
    Bytes packet;
    bool recognised;
  };
  const std::vector<Case> cases = {
      {"the answer", answer, true},
      {"the heartbeat itself", heartbeat_packet({5000, 5000, 7}, key, 1), false},
      {"an answer to another key", [&] {
         Bytes other = heartbeat_packet({5000, 5000, 7}, key + 1, 1);
         other[12] = kSctpHeartbeatAck;
         return other;
       }(),
       false},
      {"bundled with another chunk", bundled, false},
      {"cut short", Bytes(answer.begin(), answer.end() - 1), false},
      {"empty", {}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_heartbeat_answer(c.packet, key), c.recognised) << c.name;
}

TEST(SctpPacket, ShortPacketsHaveNoHeaderOrChunk) {
  EXPECT_EQ(sctp_addressing(Bytes(11, 0)), std::nullopt);
  EXPECT_EQ(first_chunk_type(Bytes(15, 0)), std::nullopt);
  EXPECT_EQ(first_chunk_type(Bytes(16, 0)), kSctpData);
}

}  // namespace
}  // namespace vqx::webrtc::gst
