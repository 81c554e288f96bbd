#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "base/ui_clock.h"

namespace marovane::ui {

// A one-shot timer on a window's clock that can be cancelled and restarted: starting it again or
// cancelling it makes an earlier start never fire, and so does destroying it. The clock must
// outlive the timer's pending step only in the sense that the step may run late and then does
// nothing.
class ClockTimer {
 public:
  explicit ClockTimer(UiClock clock) : clock_(std::move(clock)) {}
  ~ClockTimer() { cancel(); }
  ClockTimer(const ClockTimer&) = delete;
  ClockTimer& operator=(const ClockTimer&) = delete;

  void start(std::chrono::milliseconds delay, std::function<void()> fire);
  void cancel();
  bool isActive() const { return state_->active; }

 private:
  struct State {
    unsigned generation = 0;
    bool active = false;
  };
  UiClock clock_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace marovane::ui
