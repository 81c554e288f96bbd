#include "common/account_server/shared_options.h"

#include <mutex>
#include <optional>

#include "config/config.h"

namespace marovane::common {
namespace {

std::mutex snapshot_mutex;
std::optional<std::map<std::string, std::string>> snapshot;

const std::map<std::string, std::string>& taken_snapshot() {
  if (!snapshot) snapshot = vqx::config::Config::get_options();
  return *snapshot;
}

}  // namespace

std::map<std::string, std::string> shared_options() {
  std::lock_guard lock(snapshot_mutex);
  return taken_snapshot();
}

std::string lookup_shared_option(std::string_view key) {
  std::lock_guard lock(snapshot_mutex);
  const auto& options = taken_snapshot();
  const auto found = options.find(std::string(key));
  return found == options.end() ? std::string() : found->second;
}

void reset_shared_options_for_tests() {
  std::lock_guard lock(snapshot_mutex);
  snapshot.reset();
}

}  // namespace marovane::common
