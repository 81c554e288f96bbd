// The liveness watch's own SCTP packets: a HEARTBEAT the peer's stack takes as one of its own
// peer's, and the recognition of the answer; the stream resets a packet asks for; and where its
// DATA chunks stand in their streams.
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

// An Outgoing SSN Reset Request for `streams`, unpadded.
Bytes reset_request(std::vector<std::uint16_t> streams) {
  const std::size_t length = 16 + 2 * streams.size();
  Bytes parameter = {0, 13, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
  parameter.insert(parameter.end(), 12, 0);  // request and response sequence numbers, last TSN
  for (std::uint16_t stream : streams) {
    parameter.insert(parameter.end(), {static_cast<std::uint8_t>(stream >> 8), static_cast<std::uint8_t>(stream)});
  }
  return parameter;
}

// A RE-CONFIG chunk holding `parameters`, padded as SCTP pads: its length counts the padding
// of every parameter but the last, and the chunk itself is padded after it.
Bytes reconfig(std::vector<Bytes> parameters) {
  Bytes chunk = {kSctpReconfig, 0, 0, 0};
  for (const Bytes& parameter : parameters) {
    chunk.resize((chunk.size() + 3) & ~std::size_t{3});
    chunk.insert(chunk.end(), parameter.begin(), parameter.end());
  }
  chunk[2] = static_cast<std::uint8_t>(chunk.size() >> 8);
  chunk[3] = static_cast<std::uint8_t>(chunk.size());
  chunk.resize((chunk.size() + 3) & ~std::size_t{3});
  return chunk;
}

Bytes packet_of(std::vector<Bytes> chunks) {
  Bytes packet(12, 0);
  for (const Bytes& chunk : chunks) packet.insert(packet.end(), chunk.begin(), chunk.end());
  return packet;
}

TEST(SctpPacket, StreamResetsRequested) {
  const Bytes sack = {3, 0, 0, 16, 0, 0, 0, 1, 0, 0, 0x10, 0, 0, 0, 0, 0};
  const Bytes response = {0, 16, 0, 12, 0, 0, 0, 1, 0, 0, 0, 1};  // a Re-configuration Response
  Bytes cut = packet_of({reconfig({reset_request({1})})});
  cut.resize(cut.size() - 4);
  struct Case {
    const char* name;
    Bytes packet;
    std::vector<std::uint16_t> streams;
    bool every_stream;
  };
  const std::vector<Case> cases = {
      {"one request for two streams", packet_of({reconfig({reset_request({1, 3})})}), {1, 3}, false},
      {"after a SACK", packet_of({sack, reconfig({reset_request({1})})}), {1}, false},
      {"a padded request, then another chunk",
       packet_of({reconfig({reset_request({5})}), reconfig({response, reset_request({7})})}),
       {5, 7},
       false},
      {"a request naming no stream", packet_of({reconfig({reset_request({})})}), {}, true},
      {"a response only", packet_of({reconfig({response})}), {}, false},
      {"data", packet_of({{kSctpData, 3, 0, 17, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 53, 9, 0, 0, 0}}), {}, false},
      {"cut short", cut, {}, false},
      {"no chunk", Bytes(12, 0), {}, false},
  };
  for (const Case& c : cases) {
    const StreamResets resets = requested_stream_resets(c.packet);
    EXPECT_EQ(resets.streams, c.streams) << c.name;
    EXPECT_EQ(resets.every_stream, c.every_stream) << c.name;
  }
}

// A DATA chunk of `stream` numbered `sequence`, with `flags` and one byte of user data.
Bytes data_chunk(std::uint16_t stream, std::uint16_t sequence, std::uint8_t flags) {
  return {kSctpData, flags, 0, 17, 0, 0, 0, 1,  // TSN 1
          static_cast<std::uint8_t>(stream >> 8), static_cast<std::uint8_t>(stream),
          static_cast<std::uint8_t>(sequence >> 8), static_cast<std::uint8_t>(sequence),
          0, 0, 0, 53, 9, 0, 0, 0};  // binary payload, padded
}

TEST(SctpPacket, DataChunksAndTheirPlaces) {
  constexpr std::uint8_t kWhole = 0x03;  // first and last fragment
  Bytes cut = packet_of({data_chunk(1, 0, kWhole)});
  cut.resize(cut.size() - 4);
  Bytes headless = {kSctpData, kWhole, 0, 12, 0, 0, 0, 1, 0, 1, 0, 0};  // no payload protocol
  struct Case {
    const char* name;
    Bytes packet;
    std::vector<DataChunk> chunks;
  };
  const std::vector<Case> cases = {
      {"one whole message", packet_of({data_chunk(1, 7, kWhole)}), {{1, 7, false, true}}},
      {"a first fragment", packet_of({data_chunk(3, 0x1234, 0x02)}), {{3, 0x1234, false, false}}},
      {"unordered", packet_of({data_chunk(2, 0, 0x07)}), {{2, 0, true, true}}},
      {"two, after a reset request",
       packet_of({reconfig({reset_request({1})}), data_chunk(0xFFFF, 1, kWhole), data_chunk(5, 0xFFFF, 0x01)}),
       {{0xFFFF, 1, false, true}, {5, 0xFFFF, false, true}}},
      {"too short for a DATA chunk, then one", packet_of({headless, data_chunk(1, 2, kWhole)}), {{1, 2, false, true}}},
      {"cut short", cut, {}},
      {"no chunk", Bytes(12, 0), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(data_chunks(c.packet), c.chunks) << c.name;
}

}  // namespace
}  // namespace vqx::webrtc::gst
