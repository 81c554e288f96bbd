// Decodes arbitrary bytes as an envelope. Whatever decodes must write back to bytes that decode
// to the same envelope, and writing that again must give the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "protos/rendezvous_envelope.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using vqx::protos::RendezvousEnvelope;
  const auto envelope = RendezvousEnvelope::merge_from(std::span(data, size));
  if (!envelope.ok()) return 0;
  const auto written = envelope->write_to_bytes();
  const auto again = RendezvousEnvelope::merge_from(written);
  if (!again.ok() || !(*again == *envelope)) std::abort();
  if (again->write_to_bytes() != written) std::abort();
  return 0;
}
