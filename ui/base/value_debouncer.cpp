#include "base/value_debouncer.h"

namespace marovane::ui {

ValueDebouncer::ValueDebouncer(UiClock clock, std::chrono::milliseconds delay, int initial,
                               std::function<void(int)> action)
    : timer_(std::move(clock)), delay_(delay), last_(initial), action_(std::move(action)) {}

void ValueDebouncer::setValue(int value) {
  if (value == last_) return;
  last_ = value;
  pending_ = value;
  timer_.start(delay_, [this] {
    const std::optional<int> due = std::exchange(pending_, std::nullopt);
    if (due) action_(*due);
  });
}

std::optional<int> ValueDebouncer::takePending() {
  timer_.cancel();
  return std::exchange(pending_, std::nullopt);
}

}  // namespace marovane::ui
