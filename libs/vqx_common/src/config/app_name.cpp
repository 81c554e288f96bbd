#include "config/app_name.h"

#include <mutex>
#include <shared_mutex>

namespace vqx::config {
namespace {

struct Names {
  std::shared_mutex mutex;
  std::string app = "Marovane";
  std::string org = "com.tolbryn";
};

Names& names() {
  static Names instance;
  return instance;
}

}  // namespace

std::string app_name() {
  std::shared_lock lock(names().mutex);
  return names().app;
}

void set_app_name(std::string name) {
  std::unique_lock lock(names().mutex);
  names().app = std::move(name);
}

std::string org_name() {
  std::shared_lock lock(names().mutex);
  return names().org;
}

}  // namespace vqx::config
