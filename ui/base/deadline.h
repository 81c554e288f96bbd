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
template <typename T>
QCoro::Task<std::optional<T>> awaitWithDeadline(QCoro::Task<T> task, UiClock clock, std::chrono::milliseconds limit) {
  struct State {
    bool done = false;
    std::optional<T> value;
    std::exception_ptr error;
    std::coroutine_handle<> waiter;
    void finish() {
      done = true;
      if (waiter) std::exchange(waiter, {}).resume();
    }
  };
  // Holds no owning pointer: a temporary with a destructor inside a co_await expression can be
  // destroyed twice by the compiler, and this coroutine's own `state` keeps the state alive.
  struct Awaiter {
    State* state;
    bool await_ready() const noexcept { return state->done; }
    void await_suspend(std::coroutine_handle<> handle) const { state->waiter = handle; }
    void await_resume() const noexcept {}
  };
  auto state = std::make_shared<State>();
  // The helper runs on after this coroutine may have ended, so it holds the state itself; it
  // takes its inputs by reference and moves them into its own frame before its first suspension.
  auto runInto = [](QCoro::Task<T>& pending, const std::shared_ptr<State>& target) -> QCoro::Task<void> {
    QCoro::Task<T> work = std::move(pending);
    std::shared_ptr<State> into = target;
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
  };
  QCoro::Task<void> running = runInto(task, state);
  if (!state->done) {
    clock.later(limit, [state] {
      if (!state->done) state->finish();
    });
    co_await Awaiter{state.get()};
  }
  if (state->error) std::rethrow_exception(state->error);
  co_return std::move(state->value);
}

}  // namespace marovane::ui
