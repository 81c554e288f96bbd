#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The little of SCTP (RFC 4960) that the liveness watch of a peer connection reads and writes:
// the common header of a packet, its first chunk, and a HEARTBEAT of its own that the peer's
// SCTP stack answers with a HEARTBEAT ACK, unseen by either side's data channels; the requests
// to reset a stream (RFC 6525) by which a close of a data channel reaches the peer; and where
// each DATA chunk stands in its stream.
namespace vqx::webrtc::gst {

inline constexpr std::uint8_t kSctpData = 0;
inline constexpr std::uint8_t kSctpInit = 1;
inline constexpr std::uint8_t kSctpHeartbeat = 4;
inline constexpr std::uint8_t kSctpHeartbeatAck = 5;
inline constexpr std::uint8_t kSctpReconfig = 130;

// Who a packet is for: the ports, and the verification tag the receiver expects.
struct SctpAddressing {
  std::uint16_t source_port = 0;
  std::uint16_t destination_port = 0;
  std::uint32_t verification_tag = 0;

  bool operator==(const SctpAddressing&) const = default;
};

// The common header; none for a packet too short to hold one.
std::optional<SctpAddressing> sctp_addressing(std::span<const std::uint8_t> packet);
// The type of the packet's first chunk; none when it holds no chunk.
std::optional<std::uint8_t> first_chunk_type(std::span<const std::uint8_t> packet);
// The CRC32c of the packet with its checksum field counted as zero, as the header carries it.
std::uint32_t sctp_checksum(std::span<const std::uint8_t> packet);

// One HEARTBEAT, addressed as `addressing` (taken from a packet this side sent), whose
// heartbeat information is `key` and `sequence`.
std::vector<std::uint8_t> heartbeat_packet(const SctpAddressing& addressing, std::uint64_t key, std::uint64_t sequence);
// Whether `packet` is nothing but the answer to one of heartbeat_packet's heartbeats with `key`.
bool is_heartbeat_answer(std::span<const std::uint8_t> packet, std::uint64_t key);

// The streams whose outgoing side a packet asks the peer to reset: those named by each Outgoing
// SSN Reset Request in its RE-CONFIG chunks, or every stream, for a request that names none.
// Reading stops at the first chunk or parameter that does not fit the packet.
struct StreamResets {
  std::vector<std::uint16_t> streams;
  bool every_stream = false;
};
StreamResets requested_stream_resets(std::span<const std::uint8_t> packet);

// A DATA chunk's place in its stream: its stream sequence number, the same for every fragment
// of one message, counts the stream's ordered messages.
struct DataChunk {
  std::uint16_t stream = 0;
  std::uint16_t sequence = 0;  // means nothing for an unordered chunk
  bool unordered = false;
  bool last_fragment = false;

  bool operator==(const DataChunk&) const = default;
};
// The packet's DATA chunks, in order; reading stops at the first chunk that does not fit.
std::vector<DataChunk> data_chunks(std::span<const std::uint8_t> packet);

}  // namespace vqx::webrtc::gst
