#include "config/home_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <vector>

namespace vqx::config {
namespace {

std::mutex override_mutex;
std::optional<std::filesystem::path> home_override;

std::filesystem::path home_from_user_database() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_dir == nullptr) {
    return {};
  }
  return found->pw_dir;
}

}  // namespace

std::filesystem::path home_dir() {
  {
    std::lock_guard lock(override_mutex);
    if (home_override) return *home_override;
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  return home_from_user_database();
}

void set_home_dir_override(std::optional<std::filesystem::path> folder) {
  std::lock_guard lock(override_mutex);
  home_override = std::move(folder);
}

}  // namespace vqx::config
