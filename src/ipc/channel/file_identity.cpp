#include "ipc/channel/file_identity.h"

namespace marovane::ipc {

namespace {
bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }
bool older_by_a_second(const timespec& time, const timespec& now) {
  return time.tv_sec + 1 < now.tv_sec || (time.tv_sec + 1 == now.tv_sec && time.tv_nsec < now.tv_nsec);
}
}  // namespace

bool FileIdentity::settled_at(const timespec& now) const {
  return older_by_a_second(modified, now) && older_by_a_second(changed, now);
}

bool FileIdentity::operator==(const FileIdentity& other) const {
  return device == other.device && inode == other.inode && size == other.size &&
         same_time(modified, other.modified) && same_time(changed, other.changed);
}

std::optional<FileIdentity> file_identity(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

}  // namespace marovane::ipc
