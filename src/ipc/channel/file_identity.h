#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <optional>

namespace marovane::ipc {

// What tells one content of a file from another without reading it: a store replaces the file
// by rename (new inode), and a rewrite in place moves the change time in nanoseconds.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};
  bool operator==(const FileIdentity& other) const;

  // Whether a later write is bound to show another identity: file times are kept coarsely
  // (a clock tick, on some file systems a second), so a file changed less than a second
  // before `now` could be rewritten with the very same size and times, even the inode reused.
  bool settled_at(const timespec& now) const;
};

// nullopt when the file cannot be stat'ed (missing, unreadable).
std::optional<FileIdentity> file_identity(const std::filesystem::path& path);

}  // namespace marovane::ipc
