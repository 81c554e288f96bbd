#pragma once

#include "platform/clock.h"

namespace marovane::platform::testing {

// Time that only moves when told to; a sleep moves it at once.
class ManualClock final : public Clock {
 public:
  TimePoint now() const override { return now_; }
  void sleep_for(Duration duration) override { now_ += duration; }
  void advance(Duration duration) { now_ += duration; }

 private:
  TimePoint now_ = TimePoint(std::chrono::hours(1));
};

}  // namespace marovane::platform::testing
