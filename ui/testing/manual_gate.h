#pragma once

#include <coroutine>
#include <utility>

namespace marovane::ui {

// For tests: a point where a coroutine waits until the test opens it, standing for a user who
// has not answered yet. One waiter at a time; once open, it no longer holds anyone.
class ManualGate {
 public:
  auto operator co_await() {
    struct Awaiter {
      ManualGate& gate;
      bool await_ready() const { return gate.open_; }
      void await_suspend(std::coroutine_handle<> waiter) { gate.waiter_ = waiter; }
      void await_resume() const {}
    };
    return Awaiter{*this};
  }
  // Resumes the waiter, if any, right here.
  void open() {
    open_ = true;
    if (auto waiter = std::exchange(waiter_, {})) waiter.resume();
  }

 private:
  bool open_ = false;
  std::coroutine_handle<> waiter_;
};

}  // namespace marovane::ui
