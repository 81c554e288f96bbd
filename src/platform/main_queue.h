#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

// The process's main queue: one serial queue for the work that the system expects on the main
// thread (input-blocking taps, display watching, synthetic key-ups). The daemon's own main
// thread blocks in its asynchronous runtime, so the queue runs on a thread of its own, which
// stands for the main thread wherever work asks whether it is there.
namespace marovane::platform {

class MainQueue {
 public:
  using Task = std::function<void()>;

  virtual ~MainQueue() = default;

  // Runs the task on the queue after the work queued before it and returns once it ran. On the
  // queue itself the task runs at once (waiting there would wait for ever).
  virtual void sync(Task task) = 0;
  // Queues the task and returns at once.
  virtual void async(Task task) = 0;
  // Queues the task to run once the delay has passed.
  virtual void after(std::chrono::nanoseconds delay, Task task) = 0;
  // Whether the caller runs on the queue.
  virtual bool is_main() const = 0;
};

// A queue served by a thread of its own, named "main-queue". Delays are measured on the steady
// clock. Work still queued when the queue ends is dropped.
class SerialMainQueue final : public MainQueue {
 public:
  SerialMainQueue();
  ~SerialMainQueue() override;
  SerialMainQueue(const SerialMainQueue&) = delete;
  SerialMainQueue& operator=(const SerialMainQueue&) = delete;

  void sync(Task task) override;
  void async(Task task) override;
  void after(std::chrono::nanoseconds delay, Task task) override;
  bool is_main() const override;

 private:
  void run();

  // Guards the three members below; never held while a task runs.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Task> ready_;
  std::multimap<std::chrono::steady_clock::time_point, Task> delayed_;
  bool stopping_ = false;
  std::thread thread_;
};

// The process's main queue, started on first use and kept until the process ends.
MainQueue& main_queue();

}  // namespace marovane::platform
