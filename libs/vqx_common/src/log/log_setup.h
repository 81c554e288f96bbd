#pragma once

#include <memory>

#include <spdlog/sinks/sink.h>

#include "log/level_filter.h"

namespace vqx::log::detail {

// Points every module logger, existing and future, at `destination` with the levels of
// `spec`. Only the logging set-up calls this.
void install(const LevelSpec& spec, std::shared_ptr<spdlog::sinks::sink> destination);

}  // namespace vqx::log::detail
