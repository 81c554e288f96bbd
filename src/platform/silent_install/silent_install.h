#pragma once

#include <sys/types.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "platform/clock.h"
#include "process/command_runner.h"

// The last step of the automatic updater: the verified image's bundle is copied into a private
// work folder and checked (file types and links, identifier, version, the daemon executable),
// the installed launchd definitions are backed up, the session state is checked once more, and
// the root update script is written there and started on its own. Nothing outside the work
// folder and the image's mount changes before the script starts.
namespace marovane::platform {

// What the install asks of the rest of the daemon and the system.
struct InstallEnvironment {
  const vqx::process::CommandRunner* runner = nullptr;
  Clock* clock = nullptr;
  std::function<bool()> no_active_connections;
  std::function<std::vector<uid_t>()> gui_session_uids;
  // Starts the script on its own; its pid or why it could not start.
  std::function<vqx::Result<pid_t, std::string>(const std::vector<std::string>&)> launch;
  // The seconds of the script's wait loops (a pass's end, a goal's confirmation).
  std::string pass_sleep = "1";
  std::string confirm_sleep = "2";
};

// The environment of the running daemon: the system's tools and clock, and the given checks.
InstallEnvironment system_install_environment(std::function<bool()> no_active_connections,
                                              std::function<std::vector<uid_t>()> gui_session_uids);

// Prepares and launches the update from the verified image; returns once the script started.
vqx::Result<void, std::string> install_root_update(const std::string& image, const std::string& expected_version,
                                                   const InstallEnvironment& environment);

// Regular files and folders only; symbolic links only inside a ".framework" folder and resolving
// inside the innermost one.
vqx::Result<void, std::string> validate_staged_tree(const std::string& path,
                                                    const std::optional<std::string>& framework_root = std::nullopt);

// The value PlistBuddy prints for `key` of the bundle's Info.plist, trimmed.
vqx::Result<std::string, std::string> read_bundle_plist_value(const vqx::process::CommandRunner& runner,
                                                              const std::string& bundle, const std::string& key);
vqx::Result<std::string, std::string> read_staged_bundle_version(const vqx::process::CommandRunner& runner,
                                                                 const std::string& info_plist);

// Where an interrupted swap leaves a bundle aside: the backup of the replaced one, then the
// failed one a rollback vacated. Either blocks every later install until it is removed.
std::array<std::string, 2> bundle_recovery_paths(const std::string& installed_bundle);

// A copy of the installed definition, which must be a regular file, keeping its mode.
vqx::Result<void, std::string> backup_installed_plist(const std::string& source, const std::string& backup);

}  // namespace marovane::platform
