#include "platform/verified_dmg/verified_dmg.h"

#include <unistd.h>

#include <cerrno>

#include "log/log.h"
#include "platform/command_status.h"
#include "platform/os_error.h"
#include "platform/private_directory.h"
#include "platform/root_dir.h"
#include "process/tool_paths.h"

namespace marovane::platform {
namespace {

using vqx::process::Tool;
using vqx::process::tool_command;

auto dmg_log() { return vqx::log::get("libmarovane::platform::macos::verified_dmg"); }

}  // namespace

vqx::Result<DmgMount, std::string> mount_update_dmg(const vqx::process::CommandRunner& runner,
                                                    const std::string& image) {
  auto directory = make_private_directory(
      runner, resolve("/tmp/.marovanemount-XXXXXX").string(),
      {"Failed to create a private DMG mount directory: ", "Invalid DMG mount directory: ",
       "Failed to create a private DMG mount directory"});
  if (!directory) return vqx::failure(std::move(directory).error());
  const auto attached = runner.run(tool_command(
      Tool::Hdiutil, {"attach", "-readonly", "-nobrowse", "-mountpoint", *directory, image},
      std::chrono::duration_cast<std::chrono::milliseconds>(kImageToolTimeout)));
  if (attached.status == vqx::process::CommandResult::Status::FailedToStart) {
    remove_dmg_mount_dir(*directory);
    return vqx::failure(attached.error);
  }
  if (!attached.succeeded()) {
    remove_dmg_mount_dir(*directory);
    return vqx::failure("Failed to attach DMG image at " + image + " to " + *directory + ": " +
                        exit_status_text(attached) + ": " + trimmed_error_output(attached));
  }
  return DmgMount{*directory};
}

void detach_update_dmg(const vqx::process::CommandRunner& runner, DmgMount mount) {
  const auto detached = runner.run(tool_command(Tool::Hdiutil, {"detach", mount.mount_dir, "-force"},
                                                std::chrono::duration_cast<std::chrono::milliseconds>(kImageToolTimeout)));
  if (!detached.succeeded()) {
    dmg_log()->warn("Failed to detach DMG mount {}: {}", mount.mount_dir, exit_status_text(detached));
  }
  remove_dmg_mount_dir(mount.mount_dir);
}

void remove_dmg_mount_dir(const std::string& directory) {
  if (::rmdir(directory.c_str()) != 0 && errno != ENOENT) {
    dmg_log()->warn("Failed to remove DMG mount directory {}: {}", directory, os_error_text(errno));
  }
}

}  // namespace marovane::platform
