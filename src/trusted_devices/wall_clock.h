#pragma once

#include <chrono>
#include <cstdint>

// The real-time clock that grant times are read from. Grants are dated by whoever made them, on
// another machine, so validity is judged on the wall clock, not a monotonic one.
namespace marovane::trusted_devices {

class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual std::chrono::system_clock::time_point now() const = 0;
};

// Replaces the clock every grant operation reads; nullptr restores the system's.
void set_wall_clock(const WallClock* clock);

// Milliseconds since the Unix epoch (whole seconds x 1000 plus the milliseconds of the current
// second); 0 for a clock set before the epoch.
std::int64_t now_unix_millis();

}  // namespace marovane::trusted_devices
