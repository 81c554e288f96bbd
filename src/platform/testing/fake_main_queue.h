#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "platform/main_queue.h"
#include "platform/testing/manual_clock.h"

namespace marovane::platform::testing {

// A main queue that runs its work only when the test says so, on the test's own thread, with
// delays measured on a manual clock. `sync` from outside the queue first runs the work queued
// before it, as the serial queue would.
class FakeMainQueue final : public MainQueue {
 public:
  explicit FakeMainQueue(ManualClock& clock) : clock_(clock) {}

  void sync(Task task) override {
    if (is_main()) {
      task();
      return;
    }
    run_pending();
    run_as_main(task);
    ++sync_calls_;
  }
  void async(Task task) override {
    std::lock_guard lock(mutex_);
    ready_.push_back(std::move(task));
  }
  void after(std::chrono::nanoseconds delay, Task task) override {
    std::lock_guard lock(mutex_);
    delayed_.emplace(clock_.now() + std::chrono::duration_cast<Clock::Duration>(delay), std::move(task));
  }
  bool is_main() const override {
    std::lock_guard lock(mutex_);
    return caller_is_main_ || (running_ && runner_ == std::this_thread::get_id());
  }

  // Makes every caller count as the queue itself (a caller on the main thread).
  void set_caller_is_main(bool main) {
    std::lock_guard lock(mutex_);
    caller_is_main_ = main;
  }

  // Runs the ready work, and the work that it queues, until none is left; returns how many ran.
  int run_pending() {
    int ran = 0;
    for (;;) {
      Task task;
      {
        std::lock_guard lock(mutex_);
        if (ready_.empty()) return ran;
        task = std::move(ready_.front());
        ready_.pop_front();
      }
      run_as_main(task);
      ++ran;
    }
  }

  // Moves the clock on by `span`, running each delayed task at its due time on the way.
  void advance(Clock::Duration span) {
    const auto end = clock_.now() + span;
    run_pending();
    for (;;) {
      Task task;
      {
        std::lock_guard lock(mutex_);
        if (delayed_.empty() || delayed_.begin()->first > end) break;
        if (delayed_.begin()->first > clock_.now()) clock_.advance(delayed_.begin()->first - clock_.now());
        task = std::move(delayed_.begin()->second);
        delayed_.erase(delayed_.begin());
      }
      run_as_main(task);
      run_pending();
    }
    if (end > clock_.now()) clock_.advance(end - clock_.now());
  }

  std::size_t ready_count() const {
    std::lock_guard lock(mutex_);
    return ready_.size();
  }
  std::size_t delayed_count() const {
    std::lock_guard lock(mutex_);
    return delayed_.size();
  }
  int sync_calls() const { return sync_calls_; }

 private:
  void run_as_main(Task& task) {
    bool outer = false;
    {
      std::lock_guard lock(mutex_);
      outer = !running_;
      running_ = true;
      runner_ = std::this_thread::get_id();
    }
    task();
    if (outer) {
      std::lock_guard lock(mutex_);
      running_ = false;
    }
  }

  ManualClock& clock_;
  mutable std::mutex mutex_;
  std::deque<Task> ready_;
  std::multimap<Clock::TimePoint, Task> delayed_;
  bool caller_is_main_ = false;
  bool running_ = false;
  std::thread::id runner_;
  int sync_calls_ = 0;
};

}  // namespace marovane::platform::testing
