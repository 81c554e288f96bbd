#pragma once

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <functional>

namespace marovane::ui {

// The time sources of a window's UI thread: the wall clock, waits inside coroutines and delayed
// steps. Everything that waits or counts takes one, so tests drive time themselves.
struct UiClock {
  // Milliseconds since the Unix epoch.
  std::function<std::int64_t()> nowMs;
  // Completes on the UI thread once the delay has passed.
  std::function<QCoro::Task<void>(std::chrono::milliseconds)> sleep;
  // Runs the step on the UI thread once the delay has passed.
  std::function<void(std::chrono::milliseconds, std::function<void()>)> later;

  // The real clock and Qt's timers.
  static UiClock system();
};

}  // namespace marovane::ui
