#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <variant>

#include "webrtc/async/wait_list.h"

namespace vqx::webrtc {

// A single value published by one side and read by any number of coroutines: only the latest
// value is kept, and readers wait for one they accept. When the publisher goes, waiting and
// later readers that find no accepted value learn that the watch is closed.
template <class T>
class Watch {
 public:
  // What a wait gives: the accepted value, Closed, or Cancelled.
  struct Closed {};
  struct Cancelled {};

  // The publishing side: the watch closes when the last copy of its publisher is released.
  class Publisher {
   public:
    explicit Publisher(std::shared_ptr<Watch> watch) : handle_(std::make_shared<Handle>(std::move(watch))) {}
    // Publishes `value` and wakes every reader; nothing happens when no reader is left.
    void publish(T value) const { handle_->watch->set(std::move(value)); }
    const std::shared_ptr<Watch>& watch() const { return handle_->watch; }

   private:
    struct Handle {
      explicit Handle(std::shared_ptr<Watch> w) : watch(std::move(w)) {}
      ~Handle() { watch->close(); }
      std::shared_ptr<Watch> watch;
    };
    std::shared_ptr<Handle> handle_;
  };

  explicit Watch(T initial) : value_(std::move(initial)) {}

  T current() const {
    std::lock_guard lock(mutex_);
    return value_;
  }

  // Waits until `accept(value)` holds for the current value; `accept` runs under the watch's
  // lock and must not block.
  template <class Accept>
  asio::awaitable<std::variant<T, Closed, Cancelled>> wait_for(Accept accept, std::shared_ptr<CancelSignal> cancel = nullptr) {
    std::optional<T> found;
    bool closed = false;
    const bool done = co_await wait_until(mutex_, waiters_, std::move(cancel), [&] {
      if (accept(value_)) {
        found = value_;
        return true;
      }
      closed = closed_;
      return closed;
    });
    if (!done) co_return Cancelled{};
    if (found) co_return std::move(*found);
    co_return Closed{};
  }

 private:
  void set(T value) {
    std::lock_guard lock(mutex_);
    value_ = std::move(value);
    waiters_.wake_all();
  }
  void close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    waiters_.wake_all();
  }

  mutable std::mutex mutex_;
  T value_;
  bool closed_ = false;
  WaitList waiters_;
};

}  // namespace vqx::webrtc
