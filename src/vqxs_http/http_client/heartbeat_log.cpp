#include "vqxs_http/http_client/heartbeat_log.h"

#include <spdlog/logger.h>

#include "log/log.h"
#include "url/url.h"

namespace marovane::vqxs_http {

bool is_heartbeat_url(std::string_view url) {
  const auto parsed = vqx::url::parse(url);
  return parsed && parsed->path.ends_with("/api/heartbeat");
}

void log_for_url(spdlog::level::level_enum level, std::string_view url, vqx::config::LogThrottle& throttle,
                 const std::string& line, spdlog::source_loc where) {
  std::string text = line;
  if (is_heartbeat_url(url)) {
    const auto decision = throttle.should_log();
    if (!decision.permitted) return;
    text = vqx::config::with_count_suffix(line, decision.count);
  }
  vqx::log::get("libmarovane::common")->log(where, level, "{}", text);
}

}  // namespace marovane::vqxs_http
