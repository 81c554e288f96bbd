#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "config/log_throttle.h"

// Who may use the daemon's protected channels: a peer running as root or as the console's
// owner, and running this very executable (on "_service" also the app's executable or another
// "service" beside it in the bundle).
namespace marovane::ipc::auth {

using PathResult = vqx::Result<std::string, std::string>;

// What the check knows of one peer. The executables are resolved only when the uid rule passes.
struct PeerFacts {
  std::optional<pid_t> peer_pid;
  std::optional<uid_t> peer_uid;
  std::optional<uid_t> active_uid;
  std::function<PathResult()> peer_executable;
  std::function<PathResult()> own_executable;
};

// Refusals by uid are logged at most once in this interval, with the count of those held back.
inline constexpr std::chrono::seconds kUidRefusalLogInterval{5};

// The decision on facts already gathered; logs every refusal, the uid refusals through the
// process's throttle.
bool authorize_peer(const PeerFacts& facts, std::string_view postfix);
// The same with the uid refusals counted by `uid_refusals`.
bool authorize_peer(const PeerFacts& facts, std::string_view postfix, vqx::config::LogThrottle& uid_refusals);

// Gathers the facts of the peer on a connected socket (kernel credentials, console owner,
// executables) and decides. Never fails otherwise.
bool authorize_ipc_peer(int socket_fd, std::string_view postfix);

// The executable of process `pid` as the kernel resolved it, which must still be the process
// that connected: running as `uid` and started no later than `started_by` (boot ticks). Identity
// and path are read through one handle on the process, so a process id taken over meanwhile is
// refused.
PathResult peer_executable_path(pid_t pid, uid_t uid, std::uint64_t started_by);

// The canonical path of this process's executable, resolved on the first call and kept.
PathResult own_executable_path();
// The same resolved afresh.
PathResult resolve_own_executable_path();

// Equal path components, or both readable and the same device and inode.
bool same_executable_path(const std::string& a, const std::string& b);

}  // namespace marovane::ipc::auth
