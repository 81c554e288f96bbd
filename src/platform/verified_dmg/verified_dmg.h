#pragma once

#include <chrono>
#include <string>

#include "base/result.h"
#include "process/command_runner.h"

// The verified update image attached read-only at a mount point only root can reach, and
// detached again, its mount point always removed.
namespace marovane::platform {

// Attaching an image and copying a bundle take longer than a listing.
inline constexpr std::chrono::minutes kImageToolTimeout{15};

// An attached image; hand it to detach_update_dmg exactly once.
struct DmgMount {
  std::string mount_dir;
};

vqx::Result<DmgMount, std::string> mount_update_dmg(const vqx::process::CommandRunner& runner,
                                                    const std::string& image);

// Forces the detach and removes the mount point; failures are logged, never returned.
void detach_update_dmg(const vqx::process::CommandRunner& runner, DmgMount mount);

// Removes the (empty) directory; a failure other than its absence is logged.
void remove_dmg_mount_dir(const std::string& directory);

}  // namespace marovane::platform
