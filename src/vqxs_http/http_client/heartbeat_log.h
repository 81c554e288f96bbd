#pragma once

#include <string>
#include <string_view>

#include <spdlog/common.h>

#include "config/log_throttle.h"
#include "log/logger.h"

// Warnings about account-server requests, which the heartbeat repeats every few seconds: for a
// heartbeat URL a line passes its throttle (once in ten minutes, with the count of occurrences
// since), for any other URL it is written every time. They go to "libmarovane::common".
namespace marovane::vqxs_http {

// Whether the URL's path (without the query) ends with "/api/heartbeat"; a text that is no URL
// is not.
bool is_heartbeat_url(std::string_view url);

// The line carries the caller's source location.
void log_for_url(spdlog::level::level_enum level, std::string_view url, vqx::config::LogThrottle& throttle,
                 const std::string& line, spdlog::source_loc where = vqx::log::call_site());

}  // namespace marovane::vqxs_http
