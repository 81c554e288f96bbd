#include "protos/rendezvous_envelope.h"

#include "protos/record_coder.h"

namespace vqx::protos {

std::uint32_t RendezvousEnvelope::alternative() const {
  return std::visit(
      [](const auto& member) -> std::uint32_t {
        if constexpr (std::is_same_v<std::decay_t<decltype(member)>, std::monostate>) {
          return 0;
        } else {
          return member.number;
        }
      },
      message);
}

vqx::Result<RendezvousEnvelope, DecodeError> RendezvousEnvelope::merge_from(std::span<const std::uint8_t> bytes) {
  return decode_record<RendezvousEnvelope>(bytes);
}

Bytes RendezvousEnvelope::write_to_bytes() const { return encode_record(*this); }

}  // namespace vqx::protos
