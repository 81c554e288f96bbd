#pragma once

#include <chrono>

#include "config/log_throttle.h"

// The daemon's time source: a monotonic clock and a sleeper. Every wait of the daemon goes
// through it so that tests can run the waits without waiting.
namespace marovane::platform {

class Clock : public vqx::config::MonotonicClock {
 public:
  using Duration = std::chrono::steady_clock::duration;
  using TimePoint = std::chrono::steady_clock::time_point;

  virtual void sleep_for(Duration duration) = 0;
};

// The real clock.
class SystemClock final : public Clock {
 public:
  TimePoint now() const override { return std::chrono::steady_clock::now(); }
  void sleep_for(Duration duration) override;
};

// The real clock with every sleep divided by `factor` and time passing `factor` times faster
// from its creation on.
class ScaledClock final : public Clock {
 public:
  explicit ScaledClock(double factor);
  TimePoint now() const override;
  void sleep_for(Duration duration) override;

 private:
  double factor_;
  TimePoint start_;
};

// The process's clock: the system clock unless a test installed another (nullptr restores it).
Clock& clock();
void set_clock(Clock* clock);

}  // namespace marovane::platform
