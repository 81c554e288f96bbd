// ditto, PlistBuddy, xattr, open and the installer of the links.
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "platform/macos_tools/macos_tools.h"
#include "platform/os_error.h"
#include "platform/plist/plist_reader.h"
#include "platform/root_dir.h"

namespace marovane::platform::macos_tools {
namespace {

namespace fs = std::filesystem;

bool copy_entry(const fs::path& source, const fs::path& destination, std::string& error) {
  struct stat status {};
  if (::lstat(source.c_str(), &status) != 0) {
    error = source.string() + ": " + os_error_text(errno);
    return false;
  }
  std::error_code code;
  if (S_ISLNK(status.st_mode)) {
    const fs::path target = fs::read_symlink(source, code);
    if (!code) {
      fs::remove(destination, code);
      fs::create_symlink(target, destination, code);
    }
  } else if (S_ISDIR(status.st_mode)) {
    if (!fs::is_directory(destination)) fs::create_directory(destination, code);
    for (auto entry = fs::directory_iterator(source, code); !code && entry != fs::directory_iterator(); entry.increment(code)) {
      if (!copy_entry(entry->path(), destination / entry->path().filename(), error)) return false;
    }
    if (!code && ::chmod(destination.c_str(), status.st_mode & 07777) != 0) code.assign(errno, std::generic_category());
  } else if (S_ISREG(status.st_mode)) {
    fs::copy_file(source, destination, fs::copy_options::overwrite_existing, code);
    if (!code && ::chmod(destination.c_str(), status.st_mode & 07777) != 0) code.assign(errno, std::generic_category());
  } else {
    error = source.string() + ": unsupported file type";
    return false;
  }
  if (code) {
    error = destination.string() + ": " + code.message();
    return false;
  }
  return true;
}

bool remove_attribute(const fs::path& path, const std::string& name, bool recursive) {
  bool ok = true;
  if (::lremovexattr(path.c_str(), ("user." + name).c_str()) != 0 && errno != ENODATA && errno != ENOTSUP &&
      errno != EPERM) {
    std::fprintf(stderr, "xattr: %s: %s\n", path.c_str(), os_error_text(errno).c_str());
    ok = false;
  }
  std::error_code code;
  if (recursive && fs::is_directory(fs::symlink_status(path, code))) {
    for (const auto& entry : fs::directory_iterator(path, code)) ok = remove_attribute(entry.path(), name, true) && ok;
  }
  return ok;
}

}  // namespace

bool copy_tree(const std::string& source, const std::string& destination, std::string& error) {
  return copy_entry(source, destination, error);
}

int ditto(const std::vector<std::string>& args) {
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: ditto SOURCE DESTINATION\n");
    return 1;
  }
  std::string error;
  if (!copy_tree(args[0], args[1], error)) {
    std::fprintf(stderr, "ditto: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

int plist_buddy(const std::vector<std::string>& args) {
  if (args.size() != 3 || args[0] != "-c" || !args[1].starts_with("Print :")) {
    std::fprintf(stderr, "Usage: PlistBuddy -c \"Print :KEY\" FILE\n");
    return 1;
  }
  const auto value = plist::top_level_value_of_file(args[2], args[1].substr(7));
  if (!value) {
    std::fprintf(stderr, "Print: %s\n", value.error().c_str());
    return 1;
  }
  std::cout << *value << std::endl;
  return 0;
}

int xattr(const std::vector<std::string>& args) {
  bool recursive = false;
  std::size_t next = 0;
  if (next < args.size() && args[next] == "-r") {
    recursive = true;
    ++next;
  }
  if (next + 2 > args.size() || args[next] != "-d") {
    std::fprintf(stderr, "usage: xattr [-r] -d NAME PATH...\n");
    return 2;
  }
  const std::string name = args[next + 1];
  bool ok = true;
  for (std::size_t i = next + 2; i < args.size(); ++i) ok = remove_attribute(args[i], name, recursive) && ok;
  return ok ? 0 : 1;
}

int open(const std::vector<std::string>& args) {
  const fs::path log = resolve("/var/log/open.log");
  std::error_code code;
  fs::create_directories(log.parent_path(), code);
  std::ofstream out(log, std::ios::app);
  out << "uid=" << ::geteuid() << " open";
  for (const std::string& arg : args) out << " " << arg;
  out << "\n";
  return out ? 0 : 1;
}

int install(const std::string& root, const std::string& program) {
  for (const char* place : {"bin/launchctl", "usr/bin/hdiutil", "usr/bin/ditto", "usr/libexec/PlistBuddy",
                            "usr/bin/xattr", "usr/bin/open"}) {
    const fs::path link = fs::path(root) / place;
    std::error_code code;
    fs::create_directories(link.parent_path(), code);
    fs::remove(link, code);
    // The link's own name tells the program which tool to be.
    fs::create_symlink(program, link, code);
    if (code) {
      std::fprintf(stderr, "install: %s: %s\n", link.c_str(), code.message().c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace marovane::platform::macos_tools
