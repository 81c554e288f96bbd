#include "process/tool_paths.h"

#include <array>
#include <mutex>
#include <utility>

namespace vqx::process {

namespace {

struct ToolEntry {
  Tool tool;
  std::filesystem::path path;
  bool below_tool_root;  // only macOS has it: a relocated installation brings its own
};

const std::array<ToolEntry, 14>& tool_table() {
  static const std::array<ToolEntry, 14> table{{
      {Tool::Route, "/sbin/route", false},
      {Tool::NetworkSetup, "/usr/sbin/networksetup", false},
      {Tool::Launchctl, "/bin/launchctl", true},
      {Tool::Hdiutil, "/usr/bin/hdiutil", true},
      {Tool::Ditto, "/usr/bin/ditto", true},
      {Tool::PlistBuddy, "/usr/libexec/PlistBuddy", true},
      {Tool::Xattr, "/usr/bin/xattr", true},
      {Tool::Who, "/usr/bin/who", false},
      {Tool::Id, "/usr/bin/id", false},
      {Tool::Open, "/usr/bin/open", true},
      {Tool::Mktemp, "/usr/bin/mktemp", false},
      {Tool::Chmod, "/bin/chmod", false},
      {Tool::Ls, "/bin/ls", false},
      {Tool::Bash, "/bin/bash", false},
  }};
  return table;
}

struct ToolRoot {
  std::mutex mutex;
  std::filesystem::path path = "/";
};

ToolRoot& tool_root() {
  static ToolRoot root;
  return root;
}

}  // namespace

void set_tool_root(const std::filesystem::path& root) {
  std::lock_guard lock(tool_root().mutex);
  tool_root().path = root.empty() ? std::filesystem::path("/") : root;
}

std::filesystem::path tool_path(Tool tool) {
  for (const auto& entry : tool_table()) {
    if (entry.tool != tool) continue;
    if (!entry.below_tool_root) return entry.path;
    std::lock_guard lock(tool_root().mutex);
    if (tool_root().path == "/") return entry.path;
    return tool_root().path / entry.path.relative_path();
  }
  // Every enumerator has an entry; reaching here means the table fell out of step.
  return {};
}

Command tool_command(Tool tool, std::vector<std::string> args,
                     std::chrono::milliseconds timeout) {
  return Command{tool_path(tool), std::move(args), timeout};
}

}  // namespace vqx::process
