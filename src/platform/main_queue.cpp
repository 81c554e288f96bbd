#include "platform/main_queue.h"

#include <future>

#include "platform/thread_name.h"

namespace marovane::platform {

SerialMainQueue::SerialMainQueue() : thread_([this] { run(); }) {}

SerialMainQueue::~SerialMainQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void SerialMainQueue::sync(Task task) {
  if (is_main()) {
    task();
    return;
  }
  std::promise<void> done;
  auto ran = done.get_future();
  async([&task, &done] {
    task();
    done.set_value();
  });
  ran.wait();
}

void SerialMainQueue::async(Task task) {
  {
    std::lock_guard lock(mutex_);
    ready_.push_back(std::move(task));
  }
  changed_.notify_all();
}

void SerialMainQueue::after(std::chrono::nanoseconds delay, Task task) {
  const auto due = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(delay);
  {
    std::lock_guard lock(mutex_);
    delayed_.emplace(due, std::move(task));
  }
  changed_.notify_all();
}

bool SerialMainQueue::is_main() const { return std::this_thread::get_id() == thread_.get_id(); }

void SerialMainQueue::run() {
  set_current_thread_name("main-queue");
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    // Delayed work that has come due joins the ready work in the order of its due times.
    const auto now = std::chrono::steady_clock::now();
    while (!delayed_.empty() && delayed_.begin()->first <= now) {
      ready_.push_back(std::move(delayed_.begin()->second));
      delayed_.erase(delayed_.begin());
    }
    if (!ready_.empty()) {
      Task task = std::move(ready_.front());
      ready_.pop_front();
      lock.unlock();
      task();
      lock.lock();
      continue;
    }
    if (delayed_.empty()) {
      changed_.wait(lock);
    } else {
      changed_.wait_until(lock, delayed_.begin()->first);
    }
  }
}

MainQueue& main_queue() {
  static SerialMainQueue queue;
  return queue;
}

}  // namespace marovane::platform
