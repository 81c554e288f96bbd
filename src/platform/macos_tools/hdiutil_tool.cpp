// hdiutil: an update image here is a tar archive holding the app bundle. Attaching extracts it
// into the mount point (owners not kept, no member that could land outside it); detaching
// empties the mount point again.
#include <cstdio>
#include <filesystem>

#include "platform/command_status.h"
#include "platform/macos_tools/macos_tools.h"
#include "process/posix_command_runner.h"

namespace marovane::platform::macos_tools {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTar = "/usr/bin/tar";

int refuse(const std::string& reason) {
  std::fprintf(stderr, "hdiutil: attach failed - %s\n", reason.c_str());
  return 1;
}

// A member that would be written outside the folder it is extracted into.
bool escapes(const std::string& member) {
  if (member.starts_with("/")) return true;
  std::size_t start = 0;
  while (start <= member.size()) {
    const std::size_t end = std::min(member.find('/', start), member.size());
    if (member.compare(start, end - start, "..") == 0) return true;
    start = end + 1;
  }
  return false;
}

int attach(const std::vector<std::string>& args) {
  std::string mount_point;
  std::string image;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-readonly" || args[i] == "-nobrowse") continue;
    if (args[i] == "-mountpoint" && i + 1 < args.size()) {
      mount_point = args[++i];
    } else {
      image = args[i];
    }
  }
  if (mount_point.empty() || image.empty()) return refuse("usage: hdiutil attach [-readonly] [-nobrowse] -mountpoint DIR IMAGE");
  const vqx::process::PosixCommandRunner runner;
  const auto listed = runner.run({kTar, {"-tf", image}});
  if (!listed.succeeded()) return refuse("image not recognized");
  std::size_t start = 0;
  const std::string& members = listed.out;
  while (start < members.size()) {
    const std::size_t end = std::min(members.find('\n', start), members.size());
    const std::string member = members.substr(start, end - start);
    if (escapes(member)) return refuse("image holds a path outside its volume: " + member);
    start = end + 1;
  }
  const auto extracted = runner.run({kTar, {"-xf", image, "-C", mount_point, "--no-same-owner"}});
  if (!extracted.succeeded()) return refuse(trimmed_error_output(extracted));
  std::printf("/dev/disk9s1\t\t%s\n", mount_point.c_str());
  return 0;
}

int detach(const std::vector<std::string>& args) {
  if (args.empty()) {
    std::fprintf(stderr, "hdiutil: detach: no mount point\n");
    return 1;
  }
  std::error_code code;
  if (!fs::is_directory(args[0], code)) {
    std::fprintf(stderr, "hdiutil: detach failed - No such file or directory\n");
    return 1;
  }
  for (const auto& entry : fs::directory_iterator(args[0], code)) fs::remove_all(entry.path(), code);
  if (code) {
    std::fprintf(stderr, "hdiutil: detach failed - %s\n", code.message().c_str());
    return 1;
  }
  std::printf("\"%s\" ejected.\n", args[0].c_str());
  return 0;
}

}  // namespace

int hdiutil(const std::vector<std::string>& args) {
  if (!args.empty() && args[0] == "attach") return attach({args.begin() + 1, args.end()});
  if (!args.empty() && args[0] == "detach") return detach({args.begin() + 1, args.end()});
  std::fprintf(stderr, "usage: hdiutil (attach|detach) ...\n");
  return 1;
}

}  // namespace marovane::platform::macos_tools
