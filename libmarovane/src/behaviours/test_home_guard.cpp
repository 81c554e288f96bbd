#include "behaviours/test_home_guard.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

#include "config/home_dir.h"
#include "log/log.h"

namespace marovane::standin {

namespace {

bool insideTemporaryFolder(const std::filesystem::path& folder) {
  std::error_code error;
  const std::filesystem::path temp = std::filesystem::weakly_canonical(std::filesystem::temp_directory_path(error));
  if (error) return false;
  const std::filesystem::path relative = std::filesystem::weakly_canonical(folder).lexically_relative(temp);
  return !relative.empty() && *relative.begin() != "..";
}

struct PrivateHome {
  std::mutex mutex;  // guards folder
  std::optional<std::filesystem::path> folder;

  ~PrivateHome() {
    std::error_code ignored;
    if (folder) std::filesystem::remove_all(*folder, ignored);
  }
};

PrivateHome& privateHome() {
  static PrivateHome home;
  return home;
}

}  // namespace

void guardTestHome() {
  const char* test = std::getenv("MAROVANE_TEST");
  const char* home = std::getenv("HOME");
  const bool unsafe = test != nullptr && std::string(test) == "1" &&
                      (home == nullptr || *home == '\0' || !insideTemporaryFolder(home));
  if (!unsafe) {
    vqx::config::set_home_dir_override(std::nullopt);
    return;
  }
  PrivateHome& p = privateHome();
  std::lock_guard lock(p.mutex);
  if (!p.folder) {
    std::string pattern = (std::filesystem::temp_directory_path() / "marovane-standin-home-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    p.folder = pattern;
    vqx::log::get("libmarovane")->info("test process without a temporary HOME: the core's files go to {}", pattern);
  }
  vqx::config::set_home_dir_override(*p.folder);
}

}  // namespace marovane::standin
