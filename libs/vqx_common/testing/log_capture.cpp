#include "vqx_common/testing/log_capture.h"

#include <algorithm>
#include <mutex>

#include <spdlog/sinks/base_sink.h>

#include "log/log.h"

namespace vqx::config::testing {

struct LogCapture::Sink final : spdlog::sinks::base_sink<std::mutex> {
  std::vector<Line> collected;

  std::vector<Line> snapshot() {
    std::lock_guard lock(mutex_);
    return collected;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    collected.clear();
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& message) override {
    collected.push_back({std::string(message.logger_name.begin(), message.logger_name.end()), message.level,
                         std::string(message.payload.begin(), message.payload.end())});
  }
  void flush_() override {}
};

LogCapture::LogCapture(std::vector<std::string> targets) : sink_(std::make_shared<Sink>()) {
  for (const auto& target : targets) {
    auto logger = vqx::log::get(target);
    loggers_.emplace_back(logger, logger->level());
    logger->sinks().push_back(sink_);
    logger->set_level(spdlog::level::trace);
  }
}

LogCapture::~LogCapture() {
  for (auto& [logger, level] : loggers_) {
    auto& sinks = logger->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
    logger->set_level(level);
  }
}

std::vector<LogCapture::Line> LogCapture::lines() const { return sink_->snapshot(); }

std::vector<std::string> LogCapture::texts() const {
  std::vector<std::string> result;
  for (const auto& line : lines()) result.push_back(line.text);
  return result;
}

std::vector<std::string> LogCapture::problems() const {
  std::vector<std::string> result;
  for (const auto& line : lines()) {
    if (line.level >= spdlog::level::warn) result.push_back(line.text);
  }
  return result;
}

void LogCapture::clear() { sink_->clear(); }

}  // namespace vqx::config::testing
