#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>

#include "webrtc/asio.h"
#include "webrtc/async/cancel_signal.h"
#include "webrtc/async/completion.h"

namespace vqx::webrtc {

// The coroutines waiting for a change of one piece of state. The state and this list are
// guarded by the owner's mutex; whoever changes the state wakes the list under that mutex.
// Waiters may run on any executor and are resumed there.
class WaitList {
 public:
  WaitList() = default;
  ~WaitList();
  WaitList(const WaitList&) = delete;
  WaitList& operator=(const WaitList&) = delete;

  // Under the owner's mutex: wakes every waiter, or the longest waiting one.
  void wake_all();
  void wake_one();

 private:
  struct Entry {
    std::uint64_t id;
    Completion<bool> completion;
    std::shared_ptr<CancelSignal> cancel;
    std::uint64_t cancel_key;
  };

  template <class Ready>
  friend asio::awaitable<bool> wait_until(std::mutex&, WaitList&, std::shared_ptr<CancelSignal>, Ready);

  // Under the owner's mutex: keeps `completion` until a wake, or until `cancel` fires, which
  // resumes it with false. Resumes it with false at once when `cancel` fired already.
  void add(std::mutex& owner, Completion<bool> completion, const std::shared_ptr<CancelSignal>& cancel);
  // Under the owner's mutex: resumes waiter `id` with false unless a wake took it first.
  void cancel_entry(std::uint64_t id);
  void wake(std::list<Entry>::iterator entry);

  std::list<Entry> entries_;
  std::uint64_t next_id_ = 1;
};

// Suspends the calling coroutine until `ready()` holds. `ready` runs with `mutex` held, at once
// and again after each wake of `list`; when it returns true it may also take what was waited
// for (a lock, a permit, an item). Gives false when `cancel` fired first; a cancelled wait still
// takes a last look at `ready`, so nothing that a wake handed to it is lost.
template <class Ready>
asio::awaitable<bool> wait_until(std::mutex& mutex, WaitList& list, std::shared_ptr<CancelSignal> cancel, Ready ready) {
  for (;;) {
    bool taken = false;
    const bool woken = co_await asio::async_initiate<const asio::use_awaitable_t<>&, void(bool)>(
        [&](auto handler) {
          std::unique_lock lock(mutex);
          Completion<bool> completion(std::move(handler));
          if (ready()) {
            taken = true;
            lock.unlock();
            completion.post(true);
            return;
          }
          list.add(mutex, std::move(completion), cancel);
        },
        asio::use_awaitable);
    if (taken) co_return true;
    if (!woken) {
      std::lock_guard lock(mutex);
      co_return ready();
    }
  }
}

}  // namespace vqx::webrtc
