#include <crt_externs.h>
#include <libproc.h>
#include <mach-o/dyld.h>
#include <sys/param.h>
#include <sys/proc_info.h>
#include <sys/time.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/process_info.h"

namespace marovane::platform {
namespace {

std::optional<proc_bsdinfo> bsd_info(pid_t pid) {
  proc_bsdinfo info{};
  if (::proc_pidinfo(pid, PROC_PIDTBSDINFO, 0, &info, sizeof info) != static_cast<int>(sizeof info)) {
    return std::nullopt;
  }
  return info;
}

// Microseconds of the wall clock, the unit in which the system records a process's start.
std::uint64_t start_of(const proc_bsdinfo& info) {
  return static_cast<std::uint64_t>(info.pbi_start_tvsec) * 1'000'000ULL +
         static_cast<std::uint64_t>(info.pbi_start_tvusec);
}

}  // namespace

vqx::Result<std::string, std::string> current_executable_path() {
  std::uint32_t size = 0;
  (void)::_NSGetExecutablePath(nullptr, &size);
  std::vector<char> buffer(size + 1, '\0');
  if (::_NSGetExecutablePath(buffer.data(), &size) != 0) {
    return vqx::Result<std::string, std::string>::failure("the executable path does not fit its buffer");
  }
  return vqx::Result<std::string, std::string>::success(std::string(buffer.data()));
}

std::optional<ProcessIdentity> process_identity(pid_t pid) {
  const auto info = bsd_info(pid);
  if (!info) return std::nullopt;
  return ProcessIdentity{info->pbi_uid, start_of(*info)};
}

std::optional<ProcessSnapshot> process_snapshot(pid_t pid) {
  // The system gives no handle that stays bound to one process: its identity is read before and
  // after the path, and a process id taken over in between makes the two differ.
  const auto before = process_identity(pid);
  if (!before) return std::nullopt;
  char path[PROC_PIDPATHINFO_MAXSIZE];
  const int length = ::proc_pidpath(pid, path, sizeof path);
  ProcessSnapshot snapshot{*before, std::nullopt};
  if (length >= 1) {
    char resolved[PATH_MAX];
    const std::string raw(path, static_cast<std::size_t>(length));
    if (::realpath(raw.c_str(), resolved) != nullptr) snapshot.executable = std::string(resolved);
  }
  if (process_identity(pid) != before) return std::nullopt;
  return snapshot;
}

std::optional<std::uint64_t> process_start_ticks(pid_t pid) {
  const auto info = bsd_info(pid);
  if (!info) return std::nullopt;
  return start_of(*info);
}

std::uint64_t boot_ticks_now() {
  timeval now{};
  ::gettimeofday(&now, nullptr);
  return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000ULL + static_cast<std::uint64_t>(now.tv_usec);
}

std::optional<std::string> process_name(pid_t pid) {
  char name[2 * MAXCOMLEN + 1] = {};
  if (::proc_name(pid, name, sizeof name) > 0) return std::string(name);
  if (!bsd_info(pid)) return std::nullopt;
  return std::string();
}

std::vector<std::string> current_process_arguments() {
  std::vector<std::string> arguments;
  char** argv = *::_NSGetArgv();
  for (int i = 0; i < *::_NSGetArgc(); ++i) arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
  return arguments;
}

}  // namespace marovane::platform
