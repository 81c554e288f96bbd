#pragma once

#include <memory>
#include <mutex>
#include <string>

#include <spdlog/sinks/sink.h>

#include "log/level_filter.h"

namespace vqx::log {

// The one sink every module logger writes through. The logging set-up switches where it
// leads, so loggers made before the set-up write to the new destination as well. Lines pass
// one at a time, so lines from different threads never interleave.
class LogRouter final : public spdlog::sinks::sink {
 public:
  explicit LogRouter(std::shared_ptr<spdlog::sinks::sink> destination);

  void log(const spdlog::details::log_msg& msg) override;
  void flush() override;
  // Each destination keeps its own line format.
  void set_pattern(const std::string&) override {}
  void set_formatter(std::unique_ptr<spdlog::formatter>) override {}

  // Lines whose message fails the level filter's text pattern are dropped here.
  void route(std::shared_ptr<spdlog::sinks::sink> destination, LevelSpec spec);

 private:
  std::mutex mutex_;  // guards both members and serialises the lines
  std::shared_ptr<spdlog::sinks::sink> destination_;
  LevelSpec spec_ = LevelSpec::everything_at(LevelFilter::Trace);
};

}  // namespace vqx::log
