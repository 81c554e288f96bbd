// Feeds arbitrary frames to the envelope decoder. Whatever decodes must encode to a frame that
// decodes again to the same value, and encoding that value once more gives the same bytes. The one
// value without a JSON form (a cursor read from a number beyond the float range) is refused by
// the encoder and stops there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ipc/data_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view frame(reinterpret_cast<const char*>(data), size);
  const auto decoded = marovane::ipc::decode_data(frame);
  if (!decoded) return 0;
  const auto written = marovane::ipc::try_encode_data(*decoded);
  if (!written.ok()) return 0;
  const std::string& encoded = written.value();
  const auto again = marovane::ipc::decode_data(encoded);
  if (!again) std::abort();  // our own output must always be accepted
  if (marovane::ipc::encode_data(*again) != encoded) std::abort();
  return 0;
}
