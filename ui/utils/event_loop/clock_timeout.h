#pragma once

#include <chrono>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>

#include <qcoro/qcorotask.h>

#include "base/ui_clock.h"

namespace marovane::ui {

// A wait that ran past its limit; the text names what was waited for.
class ClockTimeoutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace detail {

template <typename T>
struct TimeoutRace {
  using Value = std::conditional_t<std::is_void_v<T>, bool, T>;
  bool settled = false;
  bool timedOut = false;
  std::optional<Value> value;
  std::exception_ptr error;
  std::coroutine_handle<> waiter;

  void settle() {
    settled = true;
    if (auto handle = std::exchange(waiter, nullptr)) handle.resume();
  }
};

// Suspends until the race settles; a frame destroyed while waiting is never resumed.
template <typename T>
struct TimeoutAwaiter {
  std::shared_ptr<TimeoutRace<T>> race;
  bool await_ready() const noexcept { return race->settled; }
  void await_suspend(std::coroutine_handle<> handle) noexcept { race->waiter = handle; }
  void await_resume() const noexcept {}
  ~TimeoutAwaiter() {
    if (race) race->waiter = nullptr;
  }
};

}  // namespace detail

// Waits for the task at most `limit` on the window's clock. Past the limit the wait fails with
// ClockTimeoutError(`message`) and a late result of the task is dropped; the task itself runs on.
template <typename T>
QCoro::Task<T> withTimeout(const UiClock& clock, QCoro::Task<T> task, std::chrono::milliseconds limit, std::string message) {
  auto race = std::make_shared<detail::TimeoutRace<T>>();
  [](QCoro::Task<T> inner, std::shared_ptr<detail::TimeoutRace<T>> state) -> QCoro::Task<void> {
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
    clock.later(limit, [weak = std::weak_ptr<detail::TimeoutRace<T>>(race)] {
      auto state = weak.lock();
      if (!state || state->settled) return;
      state->timedOut = true;
      state->settle();
    });
  }
  // A named awaiter: a temporary with a destructor inside a co_await trips the compiler.
  detail::TimeoutAwaiter<T> settled{race};
  co_await settled;
  if (race->timedOut) throw ClockTimeoutError(message);
  if (race->error) std::rethrow_exception(race->error);
  if constexpr (!std::is_void_v<T>) co_return std::move(*race->value);
}

}  // namespace marovane::ui
