#include "webrtc/gst/sctp_packet.h"

#include <functional>

#include <boost/crc.hpp>

namespace vqx::webrtc::gst {
namespace {

constexpr std::size_t kCommonHeader = 12;
constexpr std::size_t kChecksumOffset = 8;
constexpr std::size_t kChunkHeader = 4;
constexpr std::uint16_t kHeartbeatInfo = 1;  // the parameter type of the heartbeat information
constexpr std::size_t kInfoLength = 4 + 16;  // parameter header, key and sequence
constexpr std::size_t kHeartbeatLength = kChunkHeader + kInfoLength;
constexpr std::size_t kParameterHeader = 4;
constexpr std::uint16_t kOutgoingResetRequest = 13;
// Its header and the request, response and last-TSN fields, before the stream numbers.
constexpr std::size_t kOutgoingResetFixed = kParameterHeader + 12;
// A DATA chunk's header, TSN, stream, stream sequence number and payload protocol, before its
// user data; and its flags.
constexpr std::size_t kDataFixed = kChunkHeader + 12;
constexpr std::uint8_t kDataLastFragment = 0x01;
constexpr std::uint8_t kDataUnordered = 0x04;

// Chunks and parameters are padded to a multiple of 4 bytes.
constexpr std::size_t padded(std::size_t length) { return (length + 3) & ~std::size_t{3}; }

std::uint16_t read16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}
std::uint32_t read32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(read16(bytes, at)) << 16 | read16(bytes, at + 2);
}
std::uint64_t read64(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint64_t>(read32(bytes, at)) << 32 | read32(bytes, at + 4);
}
void append16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}
void append32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  append16(out, static_cast<std::uint16_t>(value >> 16));
  append16(out, static_cast<std::uint16_t>(value));
}
void append64(std::vector<std::uint8_t>& out, std::uint64_t value) {
  append32(out, static_cast<std::uint32_t>(value >> 32));
  append32(out, static_cast<std::uint32_t>(value));
}

// Calls `visit` with the offset and length of each chunk of `packet`, up to the first that
// does not fit.
void for_each_chunk(std::span<const std::uint8_t> packet, const std::function<void(std::size_t, std::size_t)>& visit) {
  for (std::size_t chunk = kCommonHeader; chunk + kChunkHeader <= packet.size();) {
    const std::size_t length = read16(packet, chunk + 2);
    if (length < kChunkHeader || chunk + length > packet.size()) return;
    visit(chunk, length);
    chunk += padded(length);
  }
}

}  // namespace

std::optional<SctpAddressing> sctp_addressing(std::span<const std::uint8_t> packet) {
  if (packet.size() < kCommonHeader) return std::nullopt;
  return SctpAddressing{read16(packet, 0), read16(packet, 2), read32(packet, 4)};
}

std::optional<std::uint8_t> first_chunk_type(std::span<const std::uint8_t> packet) {
  if (packet.size() < kCommonHeader + kChunkHeader) return std::nullopt;
  return packet[kCommonHeader];
}

std::uint32_t sctp_checksum(std::span<const std::uint8_t> packet) {
  boost::crc_optimal<32, 0x1EDC6F41, 0xFFFFFFFF, 0xFFFFFFFF, true, true> crc;
  const std::size_t field_end = std::min(packet.size(), kChecksumOffset + 4);
  crc.process_bytes(packet.data(), std::min(packet.size(), kChecksumOffset));
  const std::uint8_t zeros[4] = {};
  if (field_end > kChecksumOffset) crc.process_bytes(zeros, field_end - kChecksumOffset);
  if (packet.size() > field_end) crc.process_bytes(packet.data() + field_end, packet.size() - field_end);
  return crc.checksum();
}

std::vector<std::uint8_t> heartbeat_packet(const SctpAddressing& addressing, std::uint64_t key, std::uint64_t sequence) {
  std::vector<std::uint8_t> packet;
  packet.reserve(kCommonHeader + kHeartbeatLength);
  append16(packet, addressing.source_port);
  append16(packet, addressing.destination_port);
  append32(packet, addressing.verification_tag);
  append32(packet, 0);  // the checksum, filled in below
  packet.push_back(kSctpHeartbeat);
  packet.push_back(0);  // no flags
  append16(packet, kHeartbeatLength);
  append16(packet, kHeartbeatInfo);
  append16(packet, kInfoLength);
  append64(packet, key);
  append64(packet, sequence);
  // The checksum goes out least significant byte first.
  const std::uint32_t checksum = sctp_checksum(packet);
  for (std::size_t i = 0; i < 4; ++i) packet[kChecksumOffset + i] = static_cast<std::uint8_t>(checksum >> (8 * i));
  return packet;
}

bool is_heartbeat_answer(std::span<const std::uint8_t> packet, std::uint64_t key) {
  if (packet.size() != kCommonHeader + kHeartbeatLength) return false;
  const auto chunk = packet.subspan(kCommonHeader);
  return chunk[0] == kSctpHeartbeatAck && read16(chunk, 2) == kHeartbeatLength && read16(chunk, 4) == kHeartbeatInfo &&
         read16(chunk, 6) == kInfoLength && read64(chunk, 8) == key;
}

StreamResets requested_stream_resets(std::span<const std::uint8_t> packet) {
  StreamResets resets;
  for_each_chunk(packet, [&](std::size_t chunk, std::size_t chunk_length) {
    if (packet[chunk] != kSctpReconfig) return;
    const std::size_t end = chunk + chunk_length;
    for (std::size_t parameter = chunk + kChunkHeader; parameter + kParameterHeader <= end;) {
      const std::size_t length = read16(packet, parameter + 2);
      if (length < kParameterHeader || parameter + length > end) break;
      if (read16(packet, parameter) == kOutgoingResetRequest && length >= kOutgoingResetFixed) {
        if (length < kOutgoingResetFixed + 2) resets.every_stream = true;
        for (std::size_t at = parameter + kOutgoingResetFixed; at + 2 <= parameter + length; at += 2) {
          resets.streams.push_back(read16(packet, at));
        }
      }
      parameter += padded(length);
    }
  });
  return resets;
}

std::vector<DataChunk> data_chunks(std::span<const std::uint8_t> packet) {
  std::vector<DataChunk> chunks;
  for_each_chunk(packet, [&](std::size_t chunk, std::size_t length) {
    if (packet[chunk] != kSctpData || length < kDataFixed) return;
    const std::uint8_t flags = packet[chunk + 1];
    chunks.push_back({read16(packet, chunk + 8), read16(packet, chunk + 10), (flags & kDataUnordered) != 0,
                      (flags & kDataLastFragment) != 0});
  });
  return chunks;
}

}  // namespace vqx::webrtc::gst
