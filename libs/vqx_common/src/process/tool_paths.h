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
  Who,
  Id,
  Open,
};

const std::filesystem::path& tool_path(Tool tool);

Command tool_command(Tool tool, std::vector<std::string> args,
                     std::chrono::milliseconds timeout = kDefaultCommandTimeout);

}  // namespace vqx::process
