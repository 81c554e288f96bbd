#include "platform/console_user.h"

#include <sys/stat.h>

#include <atomic>

#include "platform/root_dir.h"

namespace marovane::platform {
namespace {

DeviceConsoleUser device_console_user;
std::atomic<const ConsoleUser*> installed{nullptr};

}  // namespace

std::optional<uid_t> DeviceConsoleUser::active_uid() const {
  struct stat status {};
  if (::stat(resolve("/dev/console").c_str(), &status) != 0) return std::nullopt;
  return status.st_uid;
}

const ConsoleUser& console_user() {
  const ConsoleUser* chosen = installed.load(std::memory_order_acquire);
  return chosen != nullptr ? *chosen : device_console_user;
}

void set_console_user(const ConsoleUser* user) { installed.store(user, std::memory_order_release); }

}  // namespace marovane::platform
