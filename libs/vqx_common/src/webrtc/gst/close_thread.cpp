#include "webrtc/gst/close_thread.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "log/log.h"
#include "webrtc/log_target.h"
#include "webrtc/thread_name.h"

namespace vqx::webrtc::gst {
namespace {

// Kept for the life of the process, as the WebRTC runtime is: a close may still be under way
// when the process ends.
class CloseThread {
 public:
  // False when the thread could not be started.
  bool post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    if (!started_) {
      try {
        std::thread([this] { run(); }).detach();
      } catch (const std::system_error& error) {
        VQX_DEBUG(webrtc_log(), "no thread for WebRTC closes: {}", error.what());
        return false;
      }
      started_ = true;
    }
    queue_.push_back(std::move(work));
    wake_.notify_one();
    return true;
  }

 private:
  void run() {
    name_current_thread("webrtc-close");
    for (;;) {
      std::function<void()> work;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return !queue_.empty(); });
        work = std::move(queue_.front());
        queue_.pop_front();
      }
      work();
    }
  }

  std::mutex mutex_;  // guards what follows
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool started_ = false;
};

}  // namespace

void run_on_close_thread(std::function<void()> work) {
  static auto* thread = new CloseThread();
  if (!thread->post(work)) work();
}

}  // namespace vqx::webrtc::gst
