#include "platform/root_dir.h"

#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>

#include "config/home_dir.h"
#include "config/paths.h"
#include "process/tool_paths.h"

namespace marovane::platform {
namespace {

std::mutex root_mutex;
std::filesystem::path current_root = "/";

}  // namespace

std::filesystem::path root_dir() {
  std::lock_guard lock(root_mutex);
  return current_root;
}

std::filesystem::path resolve(std::string_view absolute_path) {
  const std::filesystem::path root = root_dir();
  if (root == "/") return std::filesystem::path(absolute_path);
  std::string_view relative = absolute_path;
  while (!relative.empty() && relative.front() == '/') relative.remove_prefix(1);
  return root / relative;
}

void install_root(const std::filesystem::path& root) {
  {
    std::lock_guard lock(root_mutex);
    current_root = root.empty() ? std::filesystem::path("/") : root;
  }
  // Root's configuration lives in root's home whatever HOME says, and the daemon's socket
  // folders in the root's /tmp.
  vqx::config::set_home_dir_override(resolve("/var/root"));
  // A relocated installation brings its own macOS tools below the root.
  vqx::process::set_tool_root(root_dir());
  if (root_dir() == "/") {
    vqx::config::set_ipc_root_override(std::nullopt);
  } else {
    vqx::config::set_ipc_root_override(resolve("/tmp"));
  }
}

void install_root_from_environment() {
  const char* value = std::getenv(kRootEnvironmentVariable);
  install_root(value != nullptr && *value != '\0' ? std::filesystem::path(value) : std::filesystem::path("/"));
}

uid_t root_uid() { return root_dir() == "/" ? 0 : ::geteuid(); }

gid_t root_gid() { return root_dir() == "/" ? 0 : ::getegid(); }

std::string root_owner_text() {
  if (root_dir() == "/") return "root:wheel";
  return std::to_string(root_uid()) + ":" + std::to_string(root_gid());
}

}  // namespace marovane::platform
