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

class ClockPeriodicTimer final : public PeriodicTimer {
 public:
  ClockPeriodicTimer(UiClock clock, std::chrono::milliseconds interval, std::function<void()> onTick)
      : clock_(std::move(clock)), interval_(interval), onTick_(std::make_shared<std::function<void()>>(std::move(onTick))) {
    schedule(clock_, interval_, running_, onTick_);
  }
  ~ClockPeriodicTimer() override { *running_ = false; }

 private:
  // Each tick schedules the next before it runs, so a tick that stops the timer ends it.
  static void schedule(const UiClock& clock, std::chrono::milliseconds interval, std::shared_ptr<bool> running,
                       std::shared_ptr<std::function<void()>> onTick) {
    clock.later(interval, [clock, interval, running, onTick] {
      if (!*running) return;
      schedule(clock, interval, running, onTick);
      (*onTick)();
    });
  }

  UiClock clock_;
  std::chrono::milliseconds interval_;
  std::shared_ptr<bool> running_ = std::make_shared<bool>(true);
  std::shared_ptr<std::function<void()>> onTick_;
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
