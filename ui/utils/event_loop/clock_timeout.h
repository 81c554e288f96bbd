#pragma once

#include <chrono>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include <qcoro/qcorotask.h>

#include "base/ui_clock.h"
#include "generated_bridge/task_frame.h"

namespace marovane::ui {

// A wait that ran past its limit; the text names what was waited for.
class ClockTimeoutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace detail {

// What a wait with a limit waits for: the task's end or the limit, whichever comes first. Two
// coroutines can settle it, the task's and the limit's sleep; when both went without settling
// (the window went: its core's calls and its sleeps are released, never resumed), nothing can
// resume the waiting coroutine any more, and it is released with the coroutines waiting on it
// alone, never resumed either.
template <typename T>
struct TimeoutRace {
  using Value = std::conditional_t<std::is_void_v<T>, bool, T>;
  bool settled = false;
  bool timedOut = false;
  std::optional<Value> value;
  std::exception_ptr error;
  std::optional<bridge::TaskFrame> waiter;
  int settlers = 2;

  void settle() {
    settled = true;
    if (auto frame = std::exchange(waiter, std::nullopt)) frame->handle().resume();
  }
  void settlerGone() {
    if (settled || --settlers > 0) return;
    if (auto frame = std::exchange(waiter, std::nullopt)) frame->releaseWithWaiters();
  }
};

// A local of each settling coroutine: its frame going unsettled counts it out.
template <typename T>
struct SettlerGuard {
  explicit SettlerGuard(std::shared_ptr<TimeoutRace<T>> settling) : race(std::move(settling)) {}
  SettlerGuard(const SettlerGuard&) = delete;
  SettlerGuard& operator=(const SettlerGuard&) = delete;
  ~SettlerGuard() { race->settlerGone(); }
  std::shared_ptr<TimeoutRace<T>> race;
};

// Suspends until the race settles; a frame destroyed while waiting is never resumed.
template <typename T>
struct TimeoutAwaiter {
  std::shared_ptr<TimeoutRace<T>> race;
  bool await_ready() const noexcept { return race->settled; }
  template <typename Promise>
  void await_suspend(std::coroutine_handle<Promise> handle) noexcept {
    race->waiter.emplace(handle);
  }
  void await_resume() const noexcept {}
  ~TimeoutAwaiter() {
    if (race) race->waiter.reset();
  }
};

}  // namespace detail

// Waits for the task at most `limit` on the window's clock. Past the limit the wait fails with
// ClockTimeoutError(`message`) and a late result of the task is dropped; the task itself runs on.
template <typename T>
QCoro::Task<T> withTimeout(const UiClock& clock, QCoro::Task<T> task, std::chrono::milliseconds limit, std::string message) {
  auto race = std::make_shared<detail::TimeoutRace<T>>();
  [](QCoro::Task<T> inner, std::shared_ptr<detail::TimeoutRace<T>> state) -> QCoro::Task<void> {
    detail::SettlerGuard<T> guard(state);
    std::optional<typename detail::TimeoutRace<T>::Value> value;
    std::exception_ptr error;
    try {
      if constexpr (std::is_void_v<T>) {
        co_await std::move(inner);
        value = true;
      } else {
        value = co_await std::move(inner);
      }
    } catch (...) {
      error = std::current_exception();
    }
    if (state->settled) co_return;
    state->value = std::move(value);
    state->error = error;
    state->settle();
  }(std::move(task), race);
  if (!race->settled) {
    // A sleep, so that the window releases it with its other sleeps.
    [](UiClock time, std::chrono::milliseconds wait, std::shared_ptr<detail::TimeoutRace<T>> state) -> QCoro::Task<void> {
      detail::SettlerGuard<T> guard(state);
      co_await time.sleep(wait);
      if (state->settled) co_return;
      state->timedOut = true;
      state->settle();
    }(clock, limit, race);
  }
  // A named awaiter: a temporary with a destructor inside a co_await trips the compiler.
  detail::TimeoutAwaiter<T> settled{race};
  co_await settled;
  if (race->timedOut) throw ClockTimeoutError(message);
  if (race->error) std::rethrow_exception(race->error);
  if constexpr (!std::is_void_v<T>) co_return std::move(*race->value);
}

}  // namespace marovane::ui
