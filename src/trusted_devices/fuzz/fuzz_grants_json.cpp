// Feeds arbitrary text to the readers of the grant set and of the older device list. A set that
// reads must write back to a text that reads as the same set, and pruning it and bounding its
// expiries at times and day counts the input chooses keeps every record valid at that time.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

#include "trusted_devices/grants.h"

using namespace marovane::trusted_devices;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first 12 bytes (when there are so many) choose the time and the day count.
  std::int64_t now = 0;
  std::uint32_t days = 0;
  if (size >= 12) {
    std::memcpy(&now, data, sizeof now);
    std::memcpy(&days, data + 8, sizeof days);
    data += 12;
    size -= 12;
  }
  // The clock's last instant leaves no later one for a grant to expire at.
  if (now == std::numeric_limits<std::int64_t>::max()) --now;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)legacy_devices_from_json(text);
  auto grants = Grants::from_json(text);
  if (!grants) return 0;
  const std::string written = grants->to_json();
  const auto again = Grants::from_json(written);
  if (!again || !(*again == *grants)) std::abort();

  Grants bounded = *grants;
  bounded.apply_expiration_days(days, now);
  for (const Record& record : bounded.records) {
    if (!record.is_valid_at(now)) std::abort();
    (void)record.record_id();
  }
  return 0;
}
