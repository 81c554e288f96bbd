#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include <spdlog/details/log_msg_buffer.h>
#include <spdlog/sinks/sink.h>

namespace vqx::log {

// Hands lines to one writer thread that passes them, in order, to the wrapped sink. A full
// queue makes the logging thread wait rather than drop lines; destruction writes what is
// still queued.
class BackgroundWriterSink final : public spdlog::sinks::sink {
 public:
  explicit BackgroundWriterSink(std::shared_ptr<spdlog::sinks::sink> inner, std::size_t capacity = 8192);
  ~BackgroundWriterSink() override;

  void log(const spdlog::details::log_msg& msg) override;
  // Returns once every line queued before the call has been written.
  void flush() override;
  // The wrapped sink keeps its own format.
  void set_pattern(const std::string&) override {}
  void set_formatter(std::unique_ptr<spdlog::formatter>) override {}

 private:
  void write_loop();

  std::shared_ptr<spdlog::sinks::sink> inner_;
  const std::size_t capacity_;
  // Guards queue_, writing_ and stopping_; the writer thread owns calls into inner_.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<spdlog::details::log_msg_buffer> queue_;
  bool writing_ = false;
  bool stopping_ = false;
  std::thread writer_;
};

}  // namespace vqx::log
