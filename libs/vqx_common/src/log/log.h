#pragma once

#include <memory>
#include <string_view>

#include <spdlog/logger.h>

#include "log/logger.h"

namespace vqx::log {

// The logger of one module target, such as "vqx_common::config". Every such logger, made
// before or after the process's logging set-up (init_log), writes through the destination
// and at the level for its target that the set-up chose; before the set-up, lines at info
// and above go to standard error. Its level calls carry their file and line.
std::shared_ptr<Logger> get(std::string_view target);

}  // namespace vqx::log

// Log calls that carry their source file and line into the log line through any spdlog
// logger, e.g.
//   VQX_INFO(vqx::log::get("vqx_common::config"), "stored {}", path);
#define VQX_LOG_AT(logger, level, ...) \
  (logger)->log(::spdlog::source_loc{__FILE__, __LINE__, static_cast<const char*>(__func__)}, level, __VA_ARGS__)
#define VQX_ERROR(logger, ...) VQX_LOG_AT(logger, ::spdlog::level::err, __VA_ARGS__)
#define VQX_WARN(logger, ...) VQX_LOG_AT(logger, ::spdlog::level::warn, __VA_ARGS__)
#define VQX_INFO(logger, ...) VQX_LOG_AT(logger, ::spdlog::level::info, __VA_ARGS__)
#define VQX_DEBUG(logger, ...) VQX_LOG_AT(logger, ::spdlog::level::debug, __VA_ARGS__)
#define VQX_TRACE(logger, ...) VQX_LOG_AT(logger, ::spdlog::level::trace, __VA_ARGS__)
