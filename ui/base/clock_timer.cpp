#include "base/clock_timer.h"

namespace marovane::ui {

void ClockTimer::start(std::chrono::milliseconds delay, std::function<void()> fire) {
  const unsigned generation = ++state_->generation;
  state_->active = true;
  std::weak_ptr<State> weak = state_;
  clock_.later(delay, [weak, generation, fire = std::move(fire)] {
    auto state = weak.lock();
    if (!state || state->generation != generation) return;
    state->active = false;
    fire();
  });
}

void ClockTimer::cancel() {
  ++state_->generation;
  state_->active = false;
}

}  // namespace marovane::ui
