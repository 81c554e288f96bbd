#include "trusted_devices/wall_clock.h"

#include <atomic>

namespace marovane::trusted_devices {
namespace {

std::atomic<const WallClock*> installed{nullptr};

}  // namespace

void set_wall_clock(const WallClock* clock) { installed.store(clock); }

std::int64_t now_unix_millis() {
  const WallClock* clock = installed.load();
  const auto now = clock != nullptr ? clock->now() : std::chrono::system_clock::now();
  const auto since_epoch = now.time_since_epoch();
  if (since_epoch.count() < 0) return 0;
  return std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
}

}  // namespace marovane::trusted_devices
