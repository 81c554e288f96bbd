#include "log/background_writer_sink.h"

#include <utility>

namespace vqx::log {

BackgroundWriterSink::BackgroundWriterSink(std::shared_ptr<spdlog::sinks::sink> inner, std::size_t capacity)
    : inner_(std::move(inner)), capacity_(capacity == 0 ? 1 : capacity), writer_([this] { write_loop(); }) {}

BackgroundWriterSink::~BackgroundWriterSink() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  writer_.join();
}

void BackgroundWriterSink::log(const spdlog::details::log_msg& msg) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queue_.size() < capacity_; });
  queue_.emplace_back(msg);
  lock.unlock();
  changed_.notify_all();
}

void BackgroundWriterSink::flush() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queue_.empty() && !writing_; });
  inner_->flush();
}

void BackgroundWriterSink::write_loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !queue_.empty() || stopping_; });
    if (queue_.empty()) return;  // stopping, and nothing left to write
    spdlog::details::log_msg_buffer line = std::move(queue_.front());
    queue_.pop_front();
    writing_ = true;
    lock.unlock();
    changed_.notify_all();
    inner_->log(line);
    lock.lock();
    writing_ = false;
    changed_.notify_all();
  }
}

}  // namespace vqx::log
