// Keeping a grant set small and within the expiry policy. Neither operation touches storage:
// the caller loads, calls these and saves under the storage lock.

#include <algorithm>
#include <limits>

#include "trusted_devices/grants.h"

namespace marovane::trusted_devices {

bool Grants::prune(std::int64_t now) {
  const std::size_t before = records.size();
  std::erase_if(records, [now](const Record& record) { return !record.is_valid_at(now); });
  std::stable_sort(records.begin(), records.end(),
                   [](const Record& a, const Record& b) { return a.info.time < b.info.time; });

  auto surplus = static_cast<std::ptrdiff_t>(
      std::count_if(records.begin(), records.end(), [](const Record& record) { return !record.legacy; }));
  surplus -= static_cast<std::ptrdiff_t>(kMaxNonLegacyRecords);
  if (surplus > 0) {
    // Oldest ordinary grants go first; legacy records stay where they are.
    std::vector<Record> kept;
    kept.reserve(records.size() - static_cast<std::size_t>(surplus));
    for (Record& record : records) {
      if (!record.legacy && surplus > 0) {
        --surplus;
        continue;
      }
      kept.push_back(std::move(record));
    }
    records = std::move(kept);
  }
  return records.size() != before;
}

bool Grants::apply_expiration_days(std::uint32_t days, std::int64_t now) {
  bool changed = prune(now);
  // days * kMillisPerDay stays below 2^63 for every 32-bit day count.
  const std::int64_t period = static_cast<std::int64_t>(days) * kMillisPerDay;
  std::int64_t cap = 0;
  if (__builtin_add_overflow(now, period, &cap)) cap = std::numeric_limits<std::int64_t>::max();

  for (Record& record : records) {
    auto& expires_at = record.info.expires_at;
    if (!expires_at) continue;
    std::int64_t wanted = 0;
    if (days != 0 && cap != 0) wanted = (*expires_at != 0 && *expires_at < cap) ? *expires_at : cap;
    if (wanted != *expires_at) {
      expires_at = wanted;
      changed = true;
    }
  }
  return changed;
}

}  // namespace marovane::trusted_devices
