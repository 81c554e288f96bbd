#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace vqx::config {

// The monotonic clock that throttles read; tests install a fake one.
class MonotonicClock {
 public:
  virtual ~MonotonicClock() = default;
  virtual std::chrono::steady_clock::time_point now() const = 0;
};

// Replaces the clock of every throttle that was not given its own; nullptr restores the
// steady clock.
void set_monotonic_clock(const MonotonicClock* clock);

// Lets one repeated log line through at most once per interval and tells how often the
// situation occurred since the last line let through. One instance per throttled line, usable
// as a constant-initialised static; any thread may call it. Callers ask on every occurrence,
// also when the log level would drop the line, so the count covers all of them.
class LogThrottle {
 public:
  struct Decision {
    bool permitted = false;
    std::uint64_t count = 0;  // calls since the last permitted line, this one included
  };

  constexpr explicit LogThrottle(std::chrono::steady_clock::duration interval, const MonotonicClock* clock = nullptr)
      : interval_(interval), clock_(clock) {}

  Decision should_log();

  // Back to the state before the first call (for tests).
  void reset();

 private:
  std::mutex mutex_;
  std::uint64_t count_ = 0;
  std::optional<std::chrono::steady_clock::time_point> last_permitted_;
  std::chrono::steady_clock::duration interval_;
  const MonotonicClock* clock_;
};

// The line with " (x<count>)" appended when the count is 2 or more.
std::string with_count_suffix(std::string_view line, std::uint64_t count);

}  // namespace vqx::config
