#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "base/ui_clock.h"

class QObject;

namespace marovane::ui {

// A running periodic timer; it stops when destroyed. Destroying it from inside its own tick is
// allowed.
class PeriodicTimer {
 public:
  virtual ~PeriodicTimer() = default;
};

// Starts a periodic timer that calls `onTick` every `interval`, on the caller's thread.
using PeriodicTimerFactory =
    std::function<std::unique_ptr<PeriodicTimer>(std::chrono::milliseconds interval, std::function<void()> onTick)>;

// Timers of the Qt event loop, children of `owner` (which must outlive the factory's use).
PeriodicTimerFactory qtPeriodicTimers(QObject* owner);
// Timers on a window's clock: each tick is a delayed step of the clock, so a test's manual clock
// drives them.
PeriodicTimerFactory clockPeriodicTimers(UiClock clock);

// Timers on a window's clock: each tick schedules the next one with the clock's delayed steps,
// so a test clock drives them.
PeriodicTimerFactory clockPeriodicTimers(UiClock clock);

}  // namespace marovane::ui
