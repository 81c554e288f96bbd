#pragma once

#include <string>
#include <vector>

// Linux stand-ins that really run for the macOS tools the updater uses, in one program called
// by the tool's name (a link at the tool's macOS path below a relocated root) or with the name
// as its first argument. Each takes its arguments without the program name and returns its exit
// status; paths the tools look up resolve under MAROVANE_ROOT.
namespace marovane::platform::macos_tools {

int launchctl(const std::vector<std::string>& args);
int hdiutil(const std::vector<std::string>& args);
int ditto(const std::vector<std::string>& args);
int plist_buddy(const std::vector<std::string>& args);
int xattr(const std::vector<std::string>& args);
int open(const std::vector<std::string>& args);

// Links every tool at its macOS path below `root` to `program` (this program).
int install(const std::string& root, const std::string& program);

// Copies `source` to `destination` as ditto does: a folder's contents merged into the target
// folder, modes kept, symbolic links copied as links. The error names what failed.
bool copy_tree(const std::string& source, const std::string& destination, std::string& error);

}  // namespace marovane::platform::macos_tools
