#pragma once

#include <memory>
#include <string>
#include <vector>

#include <spdlog/common.h>
#include <spdlog/logger.h>

namespace vqx::config::testing {

// Collects the lines the module loggers write while it lives (all levels).
class LogCapture {
 public:
  struct Line {
    std::string target;
    spdlog::level::level_enum level;
    std::string text;
  };

  explicit LogCapture(std::vector<std::string> targets = {"vqx_common", "vqx_common::config",
                                                          "vqx_common::password_security"});
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Line> lines() const;
  std::vector<std::string> texts() const;
  // Lines at warning level or above.
  std::vector<std::string> problems() const;
  void clear();

 private:
  struct Sink;
  std::shared_ptr<Sink> sink_;
  std::vector<std::pair<std::shared_ptr<spdlog::logger>, spdlog::level::level_enum>> loggers_;
};

}  // namespace vqx::config::testing
