#include "utils/event_loop/periodic_timer.h"

#include <QPointer>
#include <QTimer>

namespace marovane::ui {

namespace {

class QtPeriodicTimer final : public PeriodicTimer {
 public:
  QtPeriodicTimer(QObject* owner, std::chrono::milliseconds interval, std::function<void()> onTick)
      : timer_(new QTimer(owner)) {
    QObject::connect(timer_, &QTimer::timeout, timer_, std::move(onTick));
    timer_->start(interval);
  }

  ~QtPeriodicTimer() override {
    if (timer_.isNull()) return;
    timer_->stop();
    // Deferred: this may run inside the timer's own timeout signal.
    timer_->deleteLater();
  }

 private:
  QPointer<QTimer> timer_;
};

// Stopped by its owner dropping it: the pending step then finds the timer stopped and ends the chain.
class ClockPeriodicTimer final : public PeriodicTimer {
 public:
  ClockPeriodicTimer(UiClock clock, std::chrono::milliseconds interval, std::function<void()> onTick)
      : state_(std::make_shared<State>(State{std::move(clock), interval, std::move(onTick), true})) {
    schedule(state_);
  }
  ~ClockPeriodicTimer() override { state_->running = false; }

 private:
  struct State {
    UiClock clock;
    std::chrono::milliseconds interval;
    std::function<void()> onTick;
    bool running;
  };
  static void schedule(const std::shared_ptr<State>& state) {
    state->clock.later(state->interval, [weak = std::weak_ptr<State>(state)] {
      std::shared_ptr<State> held = weak.lock();
      if (!held || !held->running) return;
      schedule(held);
      // A copy: the tick may drop the timer.
      std::function<void()> tick = held->onTick;
      tick();
    });
  }

  std::shared_ptr<State> state_;
};

}  // namespace

PeriodicTimerFactory clockPeriodicTimers(UiClock clock) {
  return [clock](std::chrono::milliseconds interval, std::function<void()> onTick) -> std::unique_ptr<PeriodicTimer> {
    return std::make_unique<ClockPeriodicTimer>(clock, interval, std::move(onTick));
  };
}

PeriodicTimerFactory qtPeriodicTimers(QObject* owner) {
  return [owner](std::chrono::milliseconds interval, std::function<void()> onTick) -> std::unique_ptr<PeriodicTimer> {
    return std::make_unique<QtPeriodicTimer>(owner, interval, std::move(onTick));
  };
}

}  // namespace marovane::ui
