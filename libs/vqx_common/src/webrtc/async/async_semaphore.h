#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "webrtc/async/wait_list.h"

namespace vqx::webrtc {

// A counting semaphore for coroutines that can be closed with a reason; a closed semaphore
// hands out no more permits.
class AsyncSemaphore : public std::enable_shared_from_this<AsyncSemaphore> {
 public:
  // One permit, given back when the permit is released or destroyed; it may be moved to
  // another task that gives it back later.
  class Permit {
   public:
    Permit() = default;
    explicit Permit(std::shared_ptr<AsyncSemaphore> semaphore) : semaphore_(std::move(semaphore)) {}
    Permit(Permit&&) noexcept = default;
    Permit& operator=(Permit&& other) noexcept {
      if (this != &other) {
        release();
        semaphore_ = std::move(other.semaphore_);
      }
      return *this;
    }
    ~Permit() { release(); }
    void release() {
      if (auto semaphore = std::move(semaphore_)) semaphore->give_back();
    }

   private:
    std::shared_ptr<AsyncSemaphore> semaphore_;
  };
  struct Closed {
    std::string reason;
  };
  struct Cancelled {};
  using Acquired = std::variant<Permit, Closed, Cancelled>;

  static std::shared_ptr<AsyncSemaphore> create(std::size_t permits) {
    return std::shared_ptr<AsyncSemaphore>(new AsyncSemaphore(permits));
  }

  // A permit, waiting while none is free; Closed once the semaphore is closed; Cancelled when
  // `cancel` fired first.
  asio::awaitable<Acquired> acquire(std::shared_ptr<CancelSignal> cancel = nullptr) {
    bool closed = false;
    const bool done = co_await wait_until(mutex_, waiters_, std::move(cancel), [this, &closed] {
      if (closed_reason_) {
        closed = true;
        return true;
      }
      if (permits_ == 0) return false;
      --permits_;
      return true;
    });
    if (!done) co_return Cancelled{};
    if (closed) {
      std::lock_guard lock(mutex_);
      co_return Closed{*closed_reason_};
    }
    co_return Permit(shared_from_this());
  }

  // Refuses every later acquire, and wakes the waiting ones, with `reason`.
  void close(std::string reason) {
    std::lock_guard lock(mutex_);
    if (!closed_reason_) closed_reason_ = std::move(reason);
    waiters_.wake_all();
  }

  std::size_t available() const {
    std::lock_guard lock(mutex_);
    return permits_;
  }

 private:
  explicit AsyncSemaphore(std::size_t permits) : permits_(permits) {}
  void give_back() {
    std::lock_guard lock(mutex_);
    ++permits_;
    waiters_.wake_one();
  }

  mutable std::mutex mutex_;
  std::size_t permits_;
  std::optional<std::string> closed_reason_;
  WaitList waiters_;
};

}  // namespace vqx::webrtc
