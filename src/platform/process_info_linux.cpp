#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process_info.h"

namespace marovane::platform {
namespace {

std::optional<std::string> read_link(int directory, const char* name) {
  std::vector<char> buffer(4096);
  const ssize_t length = ::readlinkat(directory, name, buffer.data(), buffer.size());
  if (length < 1) return std::nullopt;
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}

// One open, one read, one close: the /proc files read here fit a page and the kernel hands them
// whole to a single read.
std::optional<std::string> read_proc_file(int directory, const char* name) {
  const int fd = ::openat(directory, name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::array<char, 4096> buffer{};
  const ssize_t length = ::read(fd, buffer.data(), buffer.size());
  ::close(fd);
  if (length <= 0) return std::nullopt;
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}

// The start time from /proc/PID/stat. The command name in parentheses may hold blanks and
// parentheses; the fields after the last ")" are plain numbers, the start time being the 20th.
std::optional<std::uint64_t> start_ticks_of(const std::string& stat) {
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::size_t at = close + 1;
  std::string_view field;
  for (int index = 1; index <= 20; ++index) {
    at = stat.find_first_not_of(" \n", at);
    if (at == std::string::npos) return std::nullopt;
    const std::size_t end = std::min(stat.find_first_of(" \n", at), stat.size());
    field = std::string_view(stat).substr(at, end - at);
    at = end;
  }
  std::uint64_t ticks = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), ticks);
  if (error != std::errc() || end != field.data() + field.size()) return std::nullopt;
  return ticks;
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
  auto path = read_link(AT_FDCWD, "/proc/self/exe");
  if (!path) return vqx::Result<std::string, std::string>::failure(std::strerror(errno));
  return vqx::Result<std::string, std::string>::success(*path);
}

std::optional<ProcessIdentity> process_identity(pid_t pid) {
  const auto snapshot = process_snapshot(pid);
  if (!snapshot) return std::nullopt;
  return snapshot->identity;
}

std::optional<ProcessSnapshot> process_snapshot(pid_t pid) {
  // The directory's handle stays bound to this process: once it has gone, every read through
  // the handle fails, even when a new process got the same id.
  const int entry = ::open(("/proc/" + std::to_string(pid)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (entry < 0) return std::nullopt;
  std::optional<ProcessSnapshot> snapshot;
  struct stat owner {};
  const auto stat = read_proc_file(entry, "stat");
  const auto start = stat ? start_ticks_of(*stat) : std::nullopt;
  if (::fstat(entry, &owner) == 0 && start) {
    snapshot.emplace();
    snapshot->identity.uid = owner.st_uid;
    snapshot->identity.start_ticks = *start;
    snapshot->executable = read_link(entry, "exe");
  }
  ::close(entry);
  return snapshot;
}

std::optional<std::uint64_t> process_start_ticks(pid_t pid) {
  const auto stat = read_proc_file(AT_FDCWD, ("/proc/" + std::to_string(pid) + "/stat").c_str());
  if (!stat) return std::nullopt;
  return start_ticks_of(*stat);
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

std::vector<std::string> current_process_arguments() {
  std::vector<std::string> arguments;
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string argument;
  while (std::getline(in, argument, '\0')) arguments.push_back(argument);
  return arguments;
}

}  // namespace marovane::platform
