#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <span>

#include "config/log_throttle.h"
#include "trusted_devices/random_source.h"
#include "trusted_devices/storage/storage_lock.h"
#include "trusted_devices/wall_clock.h"

namespace marovane::trusted_devices {

struct TrustedDeviceStorageLockTesting {
  static void clear_poison(TrustedDeviceStorageLock& lock) {
    std::lock_guard hold(lock.mutex_);
    lock.poisoned_ = false;
  }
};

}  // namespace marovane::trusted_devices

namespace marovane::trusted_devices::testing {

class FakeWallClock final : public WallClock {
 public:
  explicit FakeWallClock(std::int64_t millis) : millis_(millis) {}
  std::chrono::system_clock::time_point now() const override {
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(millis_));
  }
  void set(std::int64_t millis) { millis_ = millis; }

 private:
  std::int64_t millis_;
};

class FakeMonotonicClock final : public vqx::config::MonotonicClock {
 public:
  std::chrono::steady_clock::time_point now() const override { return now_; }
  void advance(std::chrono::steady_clock::duration by) { now_ += by; }

 private:
  std::chrono::steady_clock::time_point now_{std::chrono::hours(1)};
};

// Gives 1, 2, 3, ... so that each draw differs; or fails to start.
class FakeRandom final : public RandomSource {
 public:
  bool start() override { return starts; }
  void fill(std::span<std::uint8_t> out) override {
    for (auto& byte : out) byte = ++next_;
  }
  bool starts = true;

 private:
  std::uint8_t next_ = 0;
};

}  // namespace marovane::trusted_devices::testing
