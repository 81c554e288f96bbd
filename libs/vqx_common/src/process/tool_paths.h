#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "process/command_runner.h"

namespace vqx::process {

// The system tools the daemon runs. They are always run by absolute path from this table so
// that nothing in the search path can stand in for them.
enum class Tool {
  Route,
  NetworkSetup,
  Launchctl,
  Hdiutil,
  Ditto,
  PlistBuddy,
  Xattr,
  Who,
  Id,
  Open,
  Mktemp,
  Chmod,
  Ls,
  Bash,
};

// The tool's path. The tools only macOS has (launchctl, hdiutil, ditto, PlistBuddy, xattr,
// open) are looked up below the tool root, where a relocated installation keeps its own; the
// others are the system's.
std::filesystem::path tool_path(Tool tool);

// The folder the macOS-only tools are looked up below; "/" (the default) for the real system.
void set_tool_root(const std::filesystem::path& root);

Command tool_command(Tool tool, std::vector<std::string> args,
                     std::chrono::milliseconds timeout = kDefaultCommandTimeout);

}  // namespace vqx::process
