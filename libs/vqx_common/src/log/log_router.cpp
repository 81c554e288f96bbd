#include "log/log_router.h"

#include <utility>

namespace vqx::log {

LogRouter::LogRouter(std::shared_ptr<spdlog::sinks::sink> destination) : destination_(std::move(destination)) {}

void LogRouter::log(const spdlog::details::log_msg& msg) {
  std::lock_guard lock(mutex_);
  if (!spec_.passes_text_filter(std::string_view(msg.payload.data(), msg.payload.size()))) return;
  destination_->log(msg);
}

void LogRouter::flush() {
  std::lock_guard lock(mutex_);
  destination_->flush();
}

void LogRouter::route(std::shared_ptr<spdlog::sinks::sink> destination, LevelSpec spec) {
  std::lock_guard lock(mutex_);
  destination_ = std::move(destination);
  spec_ = std::move(spec);
}

}  // namespace vqx::log
