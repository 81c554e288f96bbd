#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/process_info.h"

namespace marovane::platform {
namespace {

std::optional<std::string> read_link(const std::string& path) {
  std::vector<char> buffer(4096);
  const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
  if (length < 1) return std::nullopt;
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}

std::optional<std::string> read_small_file(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

vqx::Result<std::string, std::string> current_executable_path() {
  auto path = read_link("/proc/self/exe");
  if (!path) return vqx::Result<std::string, std::string>::failure(std::strerror(errno));
  return vqx::Result<std::string, std::string>::success(*path);
}

std::optional<std::string> process_executable_path(pid_t pid) {
  return read_link("/proc/" + std::to_string(pid) + "/exe");
}

std::optional<ProcessIdentity> process_identity(pid_t pid) {
  const std::string base = "/proc/" + std::to_string(pid);
  const auto stat = read_small_file(base + "/stat");
  const auto status = read_small_file(base + "/status");
  if (!stat || !status) return std::nullopt;
  // The command name in parentheses may hold blanks and parentheses; the fields after the
  // last ")" are plain numbers, the start time being the 20th of them.
  const auto close = stat->rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(stat->substr(close + 1));
  std::string field;
  ProcessIdentity identity;
  for (int index = 1; index <= 20; ++index) {
    if (!(fields >> field)) return std::nullopt;
  }
  try {
    identity.start_ticks = std::stoull(field);
  } catch (...) {
    return std::nullopt;
  }
  // "Uid:" real, effective, saved, file system: the effective one decides what it may do.
  const auto uid_line = status->find("\nUid:");
  if (uid_line == std::string::npos) return std::nullopt;
  std::istringstream uids(status->substr(uid_line + 5));
  unsigned long real = 0, effective = 0;
  if (!(uids >> real >> effective)) return std::nullopt;
  identity.uid = static_cast<uid_t>(effective);
  return identity;
}

std::uint64_t boot_ticks_now() {
  timespec now{};
  ::clock_gettime(CLOCK_BOOTTIME, &now);
  const auto ticks_per_second = static_cast<std::uint64_t>(::sysconf(_SC_CLK_TCK));
  return static_cast<std::uint64_t>(now.tv_sec) * ticks_per_second +
         static_cast<std::uint64_t>(now.tv_nsec) * ticks_per_second / 1'000'000'000ULL;
}

std::optional<std::string> process_name(pid_t pid) {
  auto name = read_small_file("/proc/" + std::to_string(pid) + "/comm");
  if (!name) return std::nullopt;
  while (!name->empty() && name->back() == '\n') name->pop_back();
  return name;
}

}  // namespace marovane::platform
