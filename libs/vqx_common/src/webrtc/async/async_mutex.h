#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "webrtc/async/wait_list.h"

namespace vqx::webrtc {

// A mutex that a coroutine may hold across its waits; waiting for it suspends the coroutine
// instead of blocking its thread.
class AsyncMutex {
 public:
  // Holds the mutex until it is released or destroyed.
  class Guard {
   public:
    Guard() = default;
    explicit Guard(AsyncMutex* mutex) : mutex_(mutex) {}
    Guard(Guard&& other) noexcept : mutex_(std::exchange(other.mutex_, nullptr)) {}
    Guard& operator=(Guard&& other) noexcept {
      if (this != &other) {
        release();
        mutex_ = std::exchange(other.mutex_, nullptr);
      }
      return *this;
    }
    ~Guard() { release(); }
    void release() {
      if (auto* mutex = std::exchange(mutex_, nullptr)) mutex->unlock();
    }

   private:
    AsyncMutex* mutex_ = nullptr;
  };

  // The mutex, or none when `cancel` fired before it could be taken.
  asio::awaitable<std::optional<Guard>> lock(std::shared_ptr<CancelSignal> cancel = nullptr) {
    const bool taken = co_await wait_until(mutex_, waiters_, std::move(cancel), [this] {
      if (locked_) return false;
      locked_ = true;
      return true;
    });
    if (!taken) co_return std::nullopt;
    co_return Guard(this);
  }

 private:
  void unlock() {
    std::lock_guard lock(mutex_);
    locked_ = false;
    waiters_.wake_one();
  }

  std::mutex mutex_;
  bool locked_ = false;
  WaitList waiters_;
};

}  // namespace vqx::webrtc
