#pragma once

#include <QString>
#include <coroutine>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "generated_bridge/task_frame.h"

namespace marovane::ui {

// The failure of a file operation: a read that timed out, a listing the core refused, a job
// that was cancelled. Its text is what the user or the log sees.
class FileError : public std::runtime_error {
 public:
  explicit FileError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
  const QString& text() const { return text_; }

 private:
  QString text_;
};

// A result that someone else completes later, once: with a value or with a failure. Awaiting it
// from a coroutine on the UI thread resumes there when it completes (at once when it already
// has); a failure is raised as FileError. Later completions change nothing.
template <typename T>
class Completer {
  struct State {
    bool done = false;
    std::optional<T> value;
    std::optional<QString> error;
    std::vector<bridge::TaskFrame> waiters;
  };

 public:
  Completer() : state_(std::make_shared<State>()) {}

  bool isCompleted() const { return state_->done; }
  bool complete(T value) const {
    if (state_->done) return false;
    state_->value = std::move(value);
    finish();
    return true;
  }
  bool fail(QString error) const {
    if (state_->done) return false;
    state_->error = std::move(error);
    finish();
    return true;
  }
  bool sameAs(const Completer& other) const { return state_ == other.state_; }
  // Its owner goes and it will never complete: the coroutines awaiting it are released, never
  // resumed, with those that wait on them alone, and what they hold goes with them.
  void abandon() const {
    auto waiters = std::move(state_->waiters);
    state_->waiters.clear();
    for (auto& waiter : waiters) waiter.releaseWithWaiters();
  }

  struct Awaiter {
    std::shared_ptr<State> state;
    bool await_ready() const noexcept { return state->done; }
    template <typename Promise>
    void await_suspend(std::coroutine_handle<Promise> handle) const {
      state->waiters.push_back(bridge::TaskFrame(handle));
    }
    T await_resume() const {
      if (state->error) throw FileError(*state->error);
      return *state->value;
    }
  };
  Awaiter operator co_await() const { return Awaiter{state_}; }

 private:
  void finish() const {
    state_->done = true;
    auto waiters = std::move(state_->waiters);
    for (auto& waiter : waiters) waiter.handle().resume();
  }
  std::shared_ptr<State> state_;
};

}  // namespace marovane::ui
