// Feeds arbitrary text to the readers of the three configuration files; the first byte picks the
// file. No text may crash a reader or reach undefined behaviour in the TOML library. Whatever a
// reader accepts must write back to a text that it reads again whole, with nothing it cannot
// take (else every later store would keep a copy of the file aside), and writing that record
// once more gives the same text: a stored file survives a load and a store.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "config/config.h"
#include "config/config2.h"
#include "config/local/local_config.h"

namespace {

using namespace vqx::config;

// decode, encode, decode, encode: both texts must agree and the second decode must succeed.
template <typename Decode, typename Encode>
void round_trip(const std::string& text, Decode decode, Encode encode) {
  UnreadFields unread;
  const auto first = decode(text, &unread);
  if (!first) {
    (void)first.error().message();
    return;
  }
  const std::string written = encode(*first);
  UnreadFields unread_again;
  const auto second = decode(written, &unread_again);
  if (!second || !unread_again.empty()) std::abort();
  if (encode(*second) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 3) {
    case 0: round_trip(text, decode_config, encode_config); break;
    case 1: round_trip(text, decode_config2, encode_config2); break;
    default: round_trip(text, decode_local_config, encode_local_config); break;
  }
  return 0;
}
