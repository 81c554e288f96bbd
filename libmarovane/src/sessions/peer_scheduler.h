#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace marovane::standin {

// Runs the synthetic peers' jobs at their time: a job due now goes to the post worker at once,
// a later one when its time comes (the scheduler's own thread watches the clock). Jobs run on
// the post worker, in the order of their due time and, at equal times, of scheduling.
//
// Tests drive the clock by hand (useManualClock, advance) instead of waiting for it.
class PeerScheduler {
 public:
  static PeerScheduler& instance();
  ~PeerScheduler();

  void after(std::int64_t delayMs, std::function<void()> job);
  // The job at the scheduler's time `dueMs` (at once when that has passed).
  void at(std::int64_t dueMs, std::function<void()> job);
  // The scheduler's time in milliseconds.
  std::int64_t now();

  // While manual, time stands still except for advance(); switching keeps the current time.
  void useManualClock(bool manual);
  // Moves the manual clock on and hands every job that fell due to the post worker.
  void advance(std::int64_t ms);

  // Drops every job not yet due.
  void clear();

 private:
  PeerScheduler();
  void run();
  std::int64_t nowMs();  // the caller holds mutex_
  void schedule(std::int64_t dueMs, std::function<void()> job);  // the caller holds mutex_
  void submitDue(std::int64_t now);  // the caller holds mutex_

  std::mutex mutex_;  // guards everything below
  std::condition_variable wake_;
  std::multimap<std::pair<std::int64_t, std::uint64_t>, std::function<void()>> jobs_;  // by (due, order)
  std::uint64_t order_ = 0;
  bool manual_ = false;
  std::int64_t manualNow_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace marovane::standin
