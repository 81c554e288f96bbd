#include "standin/post_worker.h"

#include <atomic>

#include "generated_bridge/marovane_exports.h"
#include "log/log.h"
#include "standin/messages.h"

namespace marovane::standin {

namespace {

std::atomic<MarovanePostFn>& storedPost() {
  static std::atomic<MarovanePostFn> post{nullptr};
  return post;
}

}  // namespace

PostWorker& PostWorker::instance() {
  static PostWorker worker;
  return worker;
}

PostWorker::PostWorker() : thread_([this] { run(); }) {}

PostWorker::~PostWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();  // nothing is posted while the process goes down
  }
  wake_.notify_all();
  thread_.join();
}

void PostWorker::submit(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void PostWorker::waitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void PostWorker::run() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (stopping_) break;
    auto job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    lock.unlock();
    try {
      job();
    } catch (const std::exception& error) {
      vqx::log::get("libmarovane")->error("posting failed: {}", error.what());
    } catch (...) {
      vqx::log::get("libmarovane")->error("posting failed");
    }
    lock.lock();
    busy_ = false;
    if (jobs_.empty()) idle_.notify_all();
  }
  busy_ = false;
  idle_.notify_all();
}

bool postMessage(std::int64_t port, PortMessage* message) {
  bool delivered = false;
  if (MarovanePostFn post = storedPost().load()) delivered = post(port, message);
  freeMessage(message);
  return delivered;
}

}  // namespace marovane::standin

extern "C" void store_post_cobject(MarovanePostFn ptr) { marovane::standin::storedPost().store(ptr); }
