#include "bytes_codec/sealed_frame.h"

namespace vqx::bytes_codec {

void append_sealed_frame(const BytesCodec& codec, stream::EncryptionState& encryption,
                         std::span<const std::uint8_t> payload, ByteBuffer& out) {
  const std::size_t record_length = payload.size() + stream::kRecordOverhead;
  encryption.encrypt_record_into(payload, codec.begin_frame(record_length, out));
  out.commit(record_length);
}

}  // namespace vqx::bytes_codec
