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

// Who a process runs as (its effective user, as the owner of its entry in the process table;
// root for a process that made itself undumpable) and when it started: together they tell a
// process from a later one that was given the same id.
struct ProcessIdentity {
  uid_t uid = 0;
  // In the system's own unit (clock ticks since boot here, microseconds of the wall clock on
  // macOS): comparable only with other starts and with boot_ticks_now().
  std::uint64_t start_ticks = 0;
  bool operator==(const ProcessIdentity&) const = default;
};
std::optional<ProcessIdentity> process_identity(pid_t pid);

// A process's identity and executable read together through one handle on its entry in the
// process table: a process id that another process takes over meanwhile makes the reads fail
// rather than mix the two. The executable is the kernel's own path of it, already absolute and
// free of links; none when it cannot be read.
struct ProcessSnapshot {
  ProcessIdentity identity;
  std::optional<std::string> executable;
};
std::optional<ProcessSnapshot> process_snapshot(pid_t pid);

// Only the start of a process (one read of its stat file): enough to tell, after its identity
// was read once, that the id still names the same process.
std::optional<std::uint64_t> process_start_ticks(pid_t pid);

// Now, in the unit of start_ticks; a process with a later start cannot be the one
// that made an earlier connection.
std::uint64_t boot_ticks_now();

// The arguments the running process was started with, its program first.
std::vector<std::string> current_process_arguments();

// The process's name as the process table lists it; nullopt when there is no such process.
std::optional<std::string> process_name(pid_t pid);

}  // namespace marovane::platform
