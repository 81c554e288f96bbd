#pragma once

#include <memory>
#include <string_view>

#include <spdlog/formatter.h>

namespace vqx::log {

// "[2025-01-31 23:59:59.123456 +01:00] INFO [src/file.cpp:42] message", in local time, the
// file relative to the repository; "<unnamed>" and 0 stand for a call that carries no source
// position.
// `file` as the compiler named it (absolute, or relative to the build folder), relative to the
// repository; a file outside the repository keeps its name.
std::string_view repository_relative(std::string_view file);

class LineFormatter final : public spdlog::formatter {
 public:
  void format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) override;
  std::unique_ptr<spdlog::formatter> clone() const override;
};

}  // namespace vqx::log
