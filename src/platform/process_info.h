#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"

// What the daemon asks the system about processes: executable paths, owners and start times.
namespace marovane::platform {

// The path of the running executable as the system records it, not resolved further.
vqx::Result<std::string, std::string> current_executable_path();

// The raw executable path of another process, before canonicalisation; nullopt when the
// system gives none (the process is gone or not ours to read).
std::optional<std::string> process_executable_path(pid_t pid);

// Who a process runs as and when it started: together they tell a process from a later one
// that was given the same id.
struct ProcessIdentity {
  uid_t uid = 0;
  std::uint64_t start_ticks = 0;  // since boot, in the system's clock ticks
  bool operator==(const ProcessIdentity&) const = default;
};
std::optional<ProcessIdentity> process_identity(pid_t pid);

// Only the start of a process (one read of its stat file): enough to tell, after its identity
// was read once, that the id still names the same process.
std::optional<std::uint64_t> process_start_ticks(pid_t pid);

// The system's clock ticks since boot now; a process with a later start cannot be the one
// that made an earlier connection.
std::uint64_t boot_ticks_now();

// The arguments the running process was started with, its program first.
std::vector<std::string> current_process_arguments();

// The process's name as the process table lists it; nullopt when there is no such process.
std::optional<std::string> process_name(pid_t pid);

}  // namespace marovane::platform
