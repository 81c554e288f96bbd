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
  // How long the real monotonic clock runs while this clock moves on by `duration`: the length
  // of a network time limit, since the runtime's timers count on the real clock.
  virtual Duration real_duration(Duration duration) const { return duration; }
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
  Duration real_duration(Duration duration) const override;

 private:
  double factor_;
  TimePoint start_;
};

// The process's clock: the system clock unless a test installed another (nullptr restores it).
Clock& clock();
void set_clock(Clock* clock);

}  // namespace marovane::platform
