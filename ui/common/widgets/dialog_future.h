#pragma once

#include <QString>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace marovane::ui {

// Raised by awaiting a dialog that could not be shown at all.
class DialogError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The single-use result of a dialog: completes once with a value or with nothing (dismissed),
// or fails when the dialog could not be shown. Awaitable from a coroutine on the UI thread and
// inspectable without an event loop, so callers never block while a dialog is open.
template <typename T>
class DialogFuture {
  struct State {
    bool done = false;
    std::optional<T> value;
    std::optional<QString> error;
    std::vector<std::function<void()>> waiters;
  };

 public:
  DialogFuture() : state_(std::make_shared<State>()) {}

  static DialogFuture failed(const QString& message) {
    DialogFuture future;
    future.state_->done = true;
    future.state_->error = message;
    return future;
  }

  // The first completion wins; later ones report false and change nothing.
  bool complete(std::optional<T> value) const {
    if (state_->done) return false;
    state_->done = true;
    state_->value = std::move(value);
    auto waiters = std::move(state_->waiters);
    for (auto& resume : waiters) resume();
    return true;
  }

  bool isDone() const { return state_->done; }
  bool isFailed() const { return state_->error.has_value(); }
  QString errorText() const { return state_->error.value_or(QString()); }
  const std::optional<T>& result() const { return state_->value; }

  bool await_ready() const noexcept { return state_->done; }
  void await_suspend(std::coroutine_handle<> handle) const {
    state_->waiters.push_back([handle] { handle.resume(); });
  }
  std::optional<T> await_resume() const {
    if (state_->error) throw DialogError(state_->error->toStdString());
    return state_->value;
  }

 private:
  std::shared_ptr<State> state_;
};

}  // namespace marovane::ui
