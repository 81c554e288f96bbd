#include "platform/clock.h"

#include <atomic>
#include <thread>

namespace marovane::platform {
namespace {

SystemClock system_clock;
std::atomic<Clock*> installed{nullptr};

}  // namespace

void SystemClock::sleep_for(Duration duration) { std::this_thread::sleep_for(duration); }

ScaledClock::ScaledClock(double factor) : factor_(factor > 0 ? factor : 1.0), start_(std::chrono::steady_clock::now()) {}

ScaledClock::TimePoint ScaledClock::now() const {
  const auto real = std::chrono::steady_clock::now() - start_;
  return start_ + std::chrono::duration_cast<Duration>(real * factor_);
}

void ScaledClock::sleep_for(Duration duration) { std::this_thread::sleep_for(real_duration(duration)); }

ScaledClock::Duration ScaledClock::real_duration(Duration duration) const {
  return std::chrono::duration_cast<Duration>(duration / factor_);
}

Clock& clock() {
  Clock* chosen = installed.load(std::memory_order_acquire);
  return chosen != nullptr ? *chosen : system_clock;
}

void set_clock(Clock* clock) { installed.store(clock, std::memory_order_release); }

}  // namespace marovane::platform
