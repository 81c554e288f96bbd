#pragma once

#include <cstdint>
#include <span>

#include "base/byte_buffer.h"
#include "bytes_codec/bytes_codec.h"
#include "stream/encryption.h"

namespace vqx::bytes_codec {

// Seals `payload` under the next send counter and appends it to `out` as one frame, the record
// written by the cipher straight behind the frame's prefix. The sealed record must fit a frame
// (payload.size() + kRecordOverhead <= kMaxFramePayload).
void append_sealed_frame(const BytesCodec& codec, stream::EncryptionState& encryption,
                         std::span<const std::uint8_t> payload, ByteBuffer& out);

}  // namespace vqx::bytes_codec
