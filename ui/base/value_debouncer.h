#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include "base/clock_timer.h"

namespace marovane::ui {

// Runs its action with the latest value once no newer one came for the delay, on a window's
// clock. A value equal to the last one handed in is ignored.
class ValueDebouncer {
 public:
  ValueDebouncer(UiClock clock, std::chrono::milliseconds delay, int initial, std::function<void(int)> action);

  void setValue(int value);
  // Takes `value` as the last one handed in, without running the action.
  void seed(int value) { last_ = value; }
  int lastValue() const { return last_; }
  // The value waiting for its delay to pass.
  std::optional<int> pending() const { return pending_; }
  // Stops the wait and gives the pending value, which then never runs.
  std::optional<int> takePending();

 private:
  ClockTimer timer_;
  std::chrono::milliseconds delay_;
  int last_;
  std::optional<int> pending_;
  std::function<void(int)> action_;
};

}  // namespace marovane::ui
