#include "config/log_throttle.h"

#include <atomic>

namespace vqx::config {
namespace {

std::atomic<const MonotonicClock*> process_clock{nullptr};

std::chrono::steady_clock::time_point read_clock(const MonotonicClock* own) {
  if (own != nullptr) return own->now();
  if (const MonotonicClock* installed = process_clock.load(std::memory_order_acquire)) return installed->now();
  return std::chrono::steady_clock::now();
}

}  // namespace

void set_monotonic_clock(const MonotonicClock* clock) { process_clock.store(clock, std::memory_order_release); }

LogThrottle::Decision LogThrottle::should_log() {
  std::lock_guard lock(mutex_);
  ++count_;
  const auto now = read_clock(clock_);
  if (last_permitted_) {
    const auto elapsed = now > *last_permitted_ ? now - *last_permitted_ : std::chrono::steady_clock::duration::zero();
    if (elapsed < interval_) return {false, 0};
  }
  last_permitted_ = now;
  const std::uint64_t count = count_;
  count_ = 0;
  return {true, count};
}

void LogThrottle::reset() {
  std::lock_guard lock(mutex_);
  count_ = 0;
  last_permitted_.reset();
}

std::string with_count_suffix(std::string_view line, std::uint64_t count) {
  std::string text(line);
  if (count >= 2) text += " (x" + std::to_string(count) + ")";
  return text;
}

}  // namespace vqx::config
