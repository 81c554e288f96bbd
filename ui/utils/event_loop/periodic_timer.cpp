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

}  // namespace

PeriodicTimerFactory qtPeriodicTimers(QObject* owner) {
  return [owner](std::chrono::milliseconds interval, std::function<void()> onTick) -> std::unique_ptr<PeriodicTimer> {
    return std::make_unique<QtPeriodicTimer>(owner, interval, std::move(onTick));
  };
}

}  // namespace marovane::ui
