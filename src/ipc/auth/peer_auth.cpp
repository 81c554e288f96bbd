#include "ipc/auth/peer_auth.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "config/app_name.h"
#include "config/log_throttle.h"
#include "log/log.h"
#include "platform/console_user.h"
#include "platform/peer_credentials.h"
#include "platform/process_info.h"

namespace marovane::ipc::auth {
namespace {

constexpr const char* kTarget = "libmarovane::ipc::ipc_auth";

vqx::config::LogThrottle process_uid_refusals(kUidRefusalLogInterval);

template <typename T>
std::string some_or_none(const std::optional<T>& value) {
  return value ? "Some(" + std::to_string(*value) + ")" : std::string("None");
}

PathResult failure(std::string text) { return PathResult::failure(std::move(text)); }

std::optional<std::string> canonical(const std::string& path, std::string& error) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) {
    error = std::string(std::strerror(errno)) + " (os error " + std::to_string(errno) + ")";
    return std::nullopt;
  }
  return std::string(resolved);
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool is_bundle_executable_name(const std::filesystem::path& path, const std::string& app_name) {
  const std::string name = path.filename().string();
  if (name.empty()) return false;
  return equals_ignoring_ascii_case(name, app_name) || equals_ignoring_ascii_case(name, "service");
}

// Only "_service" admits the app's other executables beside the daemon.
bool is_bundle_sibling(const std::string& peer, const std::string& own) {
  const std::filesystem::path peer_path(peer), own_path(own);
  if (!peer_path.has_parent_path() || !own_path.has_parent_path()) return false;
  if (!same_executable_path(peer_path.parent_path().string(), own_path.parent_path().string())) return false;
  const std::string app_name = vqx::config::app_name();
  return is_bundle_executable_name(peer_path, app_name) && is_bundle_executable_name(own_path, app_name);
}

std::optional<std::string> executable_rule(const PeerFacts& facts, std::string_view postfix) {
  if (!facts.peer_pid) return "Failed to resolve peer pid on ipc channel '" + std::string(postfix) + "'";
  const PathResult peer = facts.peer_executable();
  if (!peer) return peer.error();
  const PathResult own = facts.own_executable();
  if (!own) return own.error();
  if (same_executable_path(*peer, *own)) return std::nullopt;
  if (postfix == "_service" && is_bundle_sibling(*peer, *own)) return std::nullopt;
  return "Peer executable path mismatch on ipc channel '" + std::string(postfix) +
         "': peer_pid=" + std::to_string(*facts.peer_pid) + ", peer_exe='" + *peer + "', current_exe='" + *own + "'";
}

}  // namespace

bool authorize_peer(const PeerFacts& facts, std::string_view postfix, vqx::config::LogThrottle& uid_refusals) {
  const bool uid_ok = facts.peer_uid && (*facts.peer_uid == 0 || (facts.active_uid && *facts.active_uid == *facts.peer_uid));
  if (!uid_ok) {
    const auto decision = uid_refusals.should_log();
    if (decision.permitted) {
      VQX_WARN(vqx::log::get(kTarget), "{}",
               vqx::config::with_count_suffix(
                   "Rejected unauthorized connection on protected service-scoped IPC channel: postfix=" +
                       std::string(postfix) + ", peer_uid=" + some_or_none(facts.peer_uid) +
                       ", active_uid=" + some_or_none(facts.active_uid),
                   decision.count));
    }
    return false;
  }
  if (const auto error = executable_rule(facts, postfix)) {
    VQX_WARN(vqx::log::get(kTarget),
             "Rejected unauthorized connection on protected service-scoped IPC channel due to executable mismatch: "
             "postfix={}, peer_pid={}, err={}",
             postfix, some_or_none(facts.peer_pid), *error);
    return false;
  }
  return true;
}

bool authorize_peer(const PeerFacts& facts, std::string_view postfix) {
  return authorize_peer(facts, postfix, process_uid_refusals);
}

bool authorize_ipc_peer(int socket_fd, std::string_view postfix) {
  // Anything that started after this moment cannot be the process that connected.
  const std::uint64_t checked_at = platform::boot_ticks_now();
  const platform::PeerCredentials credentials = platform::peer_credentials(socket_fd);
  PeerFacts facts;
  facts.peer_pid = credentials.pid;
  facts.peer_uid = credentials.uid;
  facts.active_uid = platform::console_user().active_uid();
  // Asked only once the uid rule passed, so both are known by then.
  facts.peer_executable = [&] { return peer_executable_path(*facts.peer_pid, *facts.peer_uid, checked_at); };
  facts.own_executable = [] { return own_executable_path(); };
  return authorize_peer(facts, postfix);
}

PathResult peer_executable_path(pid_t pid, uid_t uid, std::uint64_t started_by) {
  // One snapshot of the process: its reads all fail once the process id names another process,
  // and the kernel's path of the executable is already absolute and free of links.
  const auto process = platform::process_snapshot(pid);
  if (!process) return failure("Failed to query peer process path from pid " + std::to_string(pid));
  if (process->identity.uid != uid || process->identity.start_ticks > started_by) {
    return failure("Peer process identity changed while checking pid " + std::to_string(pid));
  }
  if (!process->executable) return failure("Failed to query peer process path from pid " + std::to_string(pid));
  return PathResult::success(*process->executable);
}

PathResult own_executable_path() {
  // The daemon's executable does not move while it runs: resolved once, not on every accept.
  static const PathResult own = resolve_own_executable_path();
  return own;
}

PathResult resolve_own_executable_path() {
  const auto raw = platform::current_executable_path();
  if (!raw) return failure("Failed to resolve current executable path: " + raw.error());
  std::string error;
  const auto resolved = canonical(*raw, error);
  if (!resolved) return failure("Failed to canonicalize current executable path '" + *raw + "': " + error);
  return PathResult::success(*resolved);
}

bool same_executable_path(const std::string& a, const std::string& b) {
  if (a == b) return true;  // the kernel's paths of one file are the same text
  // Component by component: repeated or trailing separators and "." name nothing.
  const auto components = [](const std::string& text) {
    std::vector<std::string> parts;
    for (const auto& part : std::filesystem::path(text)) {
      if (part.empty() || part == ".") continue;
      parts.push_back(part.string());
    }
    return parts;
  };
  if (components(a) == components(b)) return true;
  struct stat first {}, second {};
  if (::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace marovane::ipc::auth
