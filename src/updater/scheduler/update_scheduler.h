#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "base/result.h"
#include "platform/clock.h"
#include "process/command_runner.h"
#include "updater/metadata/update_metadata.h"
#include "updater/source/update_source.h"

// The daemon's automatic updater: after a start delay (and what remains of the half hour after
// a failed install) it runs update cycles forever. Each cycle checks for active sessions, takes
// the update lock, honours the option and the branding, sweeps stale working folders, asks for
// a newer release, fetches and verifies its metadata, downloads its image into a private folder,
// checks the sessions again and hands the image to the installer.
namespace marovane::updater {

inline constexpr std::chrono::seconds kStartDelay{30};
inline constexpr std::chrono::seconds kFailureMarkerWindow{1800};
inline constexpr std::chrono::seconds kSessionActiveWait{600};
inline constexpr std::chrono::seconds kNothingToDoWait{86400};
inline constexpr std::chrono::seconds kRetryWait{1800};

// What the scheduler asks of the rest of the daemon.
struct SchedulerEnvironment {
  UpdateSource source;
  platform::Clock* clock = nullptr;
  std::function<std::chrono::system_clock::time_point()> wall_now;
  const vqx::process::CommandRunner* runner = nullptr;
  std::function<bool()> no_active_connections;
  std::function<vqx::Result<void, std::string>()> check_for_update;
  // The release's signed metadata, fetched and verified for the update URL.
  std::function<vqx::Result<VerifiedUpdate, std::string>(const std::string& update_url)> fetch_update;
  // The verified artifact put at `destination`, inside the cycle's private download folder.
  std::function<vqx::Result<void, std::string>(const std::string& destination, const VerifiedUpdate& update)> download;
  std::function<vqx::Result<void, std::string>(const std::string& image, const std::string& version)> install;
  std::function<std::string()> auto_update_option;
};

// The running daemon's: the built-in source, the process's clock, the system's tools, the real
// session query, check and installer.
SchedulerEnvironment system_scheduler_environment(UpdateSource source = builtin_update_source());

// Whether a verified artifact URL lies in the release repository's download area on the
// source's release host, as a plain file name with no credentials, port, query or fragment.
bool is_allowed_release_url(const std::string& url, const UpdateSource& source);

// The start delay and the failure marker's remaining wait, once per thread start.
void run_startup_waits(const SchedulerEnvironment& environment);

// One cycle; the seconds to wait before the next. A bundle that an interrupted swap left aside
// stops every cycle while updating is on, each time with an error line naming it.
std::chrono::seconds run_update_cycle(const SchedulerEnvironment& environment);

// Start-up waits, then cycles forever.
[[noreturn]] void run_update_scheduler(const SchedulerEnvironment& environment);

// The body of the "marovane-auto-update" thread: names it and runs the scheduler.
[[noreturn]] void update_scheduler_thread();

}  // namespace marovane::updater
