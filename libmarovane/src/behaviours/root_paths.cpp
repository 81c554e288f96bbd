#include "behaviours/root_paths.h"

#include <cstdlib>
#include <string>

#include "config/home_dir.h"

namespace marovane::standin {

std::filesystem::path standinRoot() {
  if (const char* root = std::getenv(kRootVariable); root != nullptr && *root != '\0') return root;
  const char* test = std::getenv("MAROVANE_TEST");
  if (test != nullptr && std::string(test) == "1") return vqx::config::home_dir() / "marovane-root";
  return "/";
}

std::filesystem::path underRoot(std::string_view absolute) {
  while (!absolute.empty() && absolute.front() == '/') absolute.remove_prefix(1);
  return standinRoot() / std::filesystem::path(absolute);
}

}  // namespace marovane::standin
