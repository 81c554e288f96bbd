#include "sessions/peer_scheduler.h"

#include <algorithm>
#include <chrono>

#include "standin/post_worker.h"

namespace marovane::standin {

namespace {

const auto kStart = std::chrono::steady_clock::now();

std::int64_t realNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - kStart).count();
}

}  // namespace

PeerScheduler& PeerScheduler::instance() {
  static PeerScheduler scheduler;
  return scheduler;
}

// The post worker is made first so that it is destroyed last: the scheduler's thread hands it
// jobs until the scheduler stops.
PeerScheduler::PeerScheduler() {
  PostWorker::instance();
  thread_ = std::thread([this] { run(); });
}

PeerScheduler::~PeerScheduler() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  thread_.join();
}

std::int64_t PeerScheduler::nowMs() { return manual_ ? manualNow_ : realNowMs(); }

void PeerScheduler::submitDue(std::int64_t now) {
  while (!jobs_.empty() && jobs_.begin()->first.first <= now) {
    PostWorker::instance().submit(std::move(jobs_.begin()->second));
    jobs_.erase(jobs_.begin());
  }
}

void PeerScheduler::schedule(std::int64_t dueMs, std::function<void()> job) {
  jobs_.emplace(std::make_pair(dueMs, order_++), std::move(job));
  submitDue(nowMs());  // keeps a job due now behind those due before it
}

void PeerScheduler::after(std::int64_t delayMs, std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    schedule(nowMs() + std::max<std::int64_t>(0, delayMs), std::move(job));
  }
  wake_.notify_all();
}

void PeerScheduler::at(std::int64_t dueMs, std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    schedule(dueMs, std::move(job));
  }
  wake_.notify_all();
}

std::int64_t PeerScheduler::now() {
  std::lock_guard lock(mutex_);
  return nowMs();
}

void PeerScheduler::useManualClock(bool manual) {
  {
    std::lock_guard lock(mutex_);
    if (manual == manual_) return;
    const std::int64_t now = nowMs();
    manual_ = manual;
    manualNow_ = now;
  }
  wake_.notify_all();
}

void PeerScheduler::advance(std::int64_t ms) {
  std::lock_guard lock(mutex_);
  if (!manual_) return;
  manualNow_ += std::max<std::int64_t>(0, ms);
  submitDue(manualNow_);
}

void PeerScheduler::clear() {
  std::lock_guard lock(mutex_);
  jobs_.clear();
}

void PeerScheduler::run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (manual_ || jobs_.empty()) {
      wake_.wait(lock);
      continue;
    }
    const std::int64_t due = jobs_.begin()->first.first;
    const std::int64_t now = realNowMs();
    if (due > now) {
      wake_.wait_for(lock, std::chrono::milliseconds(due - now));
      continue;
    }
    submitDue(now);
  }
}

}  // namespace marovane::standin
