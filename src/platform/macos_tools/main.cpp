// macos_tools TOOL [ARGS...] or, through a link named after the tool, TOOL [ARGS...]: launchctl,
// hdiutil, ditto, PlistBuddy, xattr and open as the updater uses them, on Linux.
// `macos_tools install ROOT` links each tool at its macOS path below ROOT.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/macos_tools/macos_tools.h"
#include "platform/root_dir.h"

namespace {

using namespace marovane::platform;

int dispatch(const std::string& tool, const std::vector<std::string>& args) {
  if (tool == "launchctl") return macos_tools::launchctl(args);
  if (tool == "hdiutil") return macos_tools::hdiutil(args);
  if (tool == "ditto") return macos_tools::ditto(args);
  if (tool == "PlistBuddy") return macos_tools::plist_buddy(args);
  if (tool == "xattr") return macos_tools::xattr(args);
  if (tool == "open") return macos_tools::open(args);
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  install_root_from_environment();
  const std::string name = std::filesystem::path(argv[0]).filename().string();
  std::vector<std::string> args(argv + 1, argv + argc);
  if (const int status = dispatch(name, args); status >= 0) return status;
  if (!args.empty()) {
    const std::string tool = args.front();
    args.erase(args.begin());
    if (tool == "install" && args.size() == 1) {
      return macos_tools::install(args[0], std::filesystem::canonical("/proc/self/exe").string());
    }
    if (const int status = dispatch(tool, args); status >= 0) return status;
  }
  std::fprintf(stderr, "usage: macos_tools (launchctl|hdiutil|ditto|PlistBuddy|xattr|open) ARGS... | install ROOT\n");
  return 64;
}
