#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "utils/event_loop/periodic_timer.h"

namespace marovane::ui {

// Timers that tick only when a test says so. Every timer made stays listed, so a test can see
// how many were started and which one is still running.
class FakePeriodicTimers {
 public:
  struct State {
    std::chrono::milliseconds interval{0};
    std::function<void()> onTick;
    bool running = true;
  };

  PeriodicTimerFactory factory() {
    return [this](std::chrono::milliseconds interval, std::function<void()> onTick) -> std::unique_ptr<PeriodicTimer> {
      auto state = std::make_shared<State>(State{interval, std::move(onTick), true});
      made_.push_back(state);
      return std::make_unique<Timer>(state);
    };
  }

  const std::vector<std::shared_ptr<State>>& made() const { return made_; }
  std::size_t runningCount() const {
    std::size_t count = 0;
    for (const auto& state : made_) count += state->running ? 1 : 0;
    return count;
  }
  // Ticks every running timer once; false when none runs.
  bool tick() {
    bool ticked = false;
    const std::size_t count = made_.size();  // timers that a tick starts wait for the next one
    for (std::size_t i = 0; i < count; ++i) {
      auto state = made_[i];
      if (!state->running) continue;
      auto onTick = state->onTick;  // the tick may stop this timer
      onTick();
      ticked = true;
    }
    return ticked;
  }

 private:
  class Timer final : public PeriodicTimer {
   public:
    explicit Timer(std::shared_ptr<State> state) : state_(std::move(state)) {}
    ~Timer() override { state_->running = false; }

   private:
    std::shared_ptr<State> state_;
  };

  std::vector<std::shared_ptr<State>> made_;
};

}  // namespace marovane::ui
