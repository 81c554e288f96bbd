#pragma once

#include <qcoro/qcorotask.h>

#include <chrono>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "base/ui_clock.h"

namespace marovane::ui {

// Awaits `task` for at most `limit` on the window's clock: its value, or none when the deadline
// came first. The task itself runs on and its late result is dropped; a failure of the task
// before the deadline is rethrown here.
namespace detail {

template <typename T>
struct DeadlineState {
  bool done = false;
  std::optional<T> value;
  std::exception_ptr error;
  std::coroutine_handle<> waiter;
  void finish() {
    done = true;
    if (waiter) std::exchange(waiter, {}).resume();
  }
};

// Runs the task to its end and hands its outcome over unless the deadline came first. A named
// coroutine, not a lambda called in place: GCC 12 mishandles the latter's parameters.
template <typename T>
QCoro::Task<void> deliverBeforeDeadline(QCoro::Task<T> work, std::shared_ptr<DeadlineState<T>> into) {
  std::optional<T> value;
  std::exception_ptr error;
  try {
    value = co_await std::move(work);
  } catch (...) {
    error = std::current_exception();
  }
  if (into->done) co_return;
  into->value = std::move(value);
  into->error = error;
  into->finish();
}

}  // namespace detail

template <typename T>
QCoro::Task<std::optional<T>> awaitWithDeadline(QCoro::Task<T> task, UiClock clock, std::chrono::milliseconds limit) {
  using State = detail::DeadlineState<T>;
  struct Awaiter {
    std::shared_ptr<State> state;
    bool await_ready() const noexcept { return state->done; }
    void await_suspend(std::coroutine_handle<> handle) const { state->waiter = handle; }
    void await_resume() const noexcept {}
  };
  auto state = std::make_shared<State>();
  QCoro::Task<void> delivery = detail::deliverBeforeDeadline<T>(std::move(task), state);
  if (!state->done) {
    clock.later(limit, [state] {
      if (!state->done) state->finish();
    });
    Awaiter waiting{state};
    co_await waiting;
  }
  if (state->error) std::rethrow_exception(state->error);
  co_return std::move(state->value);
}

}  // namespace marovane::ui
