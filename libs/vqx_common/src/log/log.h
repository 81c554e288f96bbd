#pragma once

#include <memory>
#include <string_view>

#include <spdlog/logger.h>

namespace vqx::log {

// The logger of one module target, such as "vqx_common::config". Every logger of the process
// writes to the sinks and level that the process's logging set-up installed; before that
// set-up, lines go to the default console sink.
std::shared_ptr<spdlog::logger> get(std::string_view target);

}  // namespace vqx::log
