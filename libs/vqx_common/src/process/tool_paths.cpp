#include "process/tool_paths.h"

#include <array>
#include <utility>

namespace vqx::process {

namespace {

struct ToolEntry {
  Tool tool;
  std::filesystem::path path;
};

const std::array<ToolEntry, 9>& tool_table() {
  static const std::array<ToolEntry, 9> table{{
      {Tool::Route, "/sbin/route"},
      {Tool::NetworkSetup, "/usr/sbin/networksetup"},
      {Tool::Launchctl, "/bin/launchctl"},
      {Tool::Hdiutil, "/usr/bin/hdiutil"},
      {Tool::Ditto, "/usr/bin/ditto"},
      {Tool::PlistBuddy, "/usr/libexec/PlistBuddy"},
      {Tool::Who, "/usr/bin/who"},
      {Tool::Id, "/usr/bin/id"},
      {Tool::Open, "/usr/bin/open"},
  }};
  return table;
}

}  // namespace

const std::filesystem::path& tool_path(Tool tool) {
  for (const auto& entry : tool_table()) {
    if (entry.tool == tool) return entry.path;
  }
  // Every enumerator has an entry; reaching here means the table fell out of step.
  static const std::filesystem::path none;
  return none;
}

Command tool_command(Tool tool, std::vector<std::string> args,
                     std::chrono::milliseconds timeout) {
  return Command{tool_path(tool), std::move(args), timeout};
}

}  // namespace vqx::process
