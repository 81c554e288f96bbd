#include "config/rejected_file.h"

#include "config/atomic_file.h"
#include "log/log.h"

namespace vqx::config {

bool keep_rejected_file_aside(const std::filesystem::path& path, const ConfigFileError& read_error) {
  if (!read_error.is_rejected_content()) return true;
  const auto logger = vqx::log::get("vqx_common::config");
  auto copy = keep_file_aside(path);
  if (!copy) {
    logger->error("Failed to keep the rejected configuration file '{}' aside; leaving it in place: {}",
                  path.string(), copy.error().message());
    return false;
  }
  logger->warn("Kept the rejected configuration file '{}' as '{}'", path.string(), copy->string());
  return true;
}

}  // namespace vqx::config
