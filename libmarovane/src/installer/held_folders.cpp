#include "installer/held_folders.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

namespace marovane::standin {

namespace fs = std::filesystem;

namespace {

using Made = vqx::Result<std::shared_ptr<HeldFolder>, std::string>;

// An open folder, closed (and so unlocked) when it goes.
class OpenFolder {
 public:
  explicit OpenFolder(const fs::path& path) : fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)) {}
  ~OpenFolder() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;

  bool open() const { return fd_ >= 0; }
  bool lock(int operation) const {
    while (::flock(fd_, operation) != 0) {
      if (errno != EINTR) return false;
    }
    return true;
  }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

std::string failure(const std::string& what, const fs::path& path) { return what + " " + path.string() + ": " + std::strerror(errno); }

}  // namespace

// The private folder itself is locked too: shared while a folder is made and taken, exclusively
// while the leftovers are swept, so the sweep never finds a folder made but not yet held.
Made HeldFolder::make(const fs::path& root, const std::string& name) {
  OpenFolder parent(root);
  if (!parent.open() || !parent.lock(LOCK_SH)) return Made::failure(failure("Cannot open", root));
  const fs::path path = root / name;
  if (::mkdir(path.c_str(), 0700) != 0) return Made::failure(failure("Cannot create", path));
  OpenFolder folder(path);
  if (!folder.open() || !folder.lock(LOCK_EX | LOCK_NB)) {
    const std::string why = failure("Cannot hold", path);
    std::error_code ignored;
    fs::remove(path, ignored);
    return Made::failure(why);
  }
  return Made::success(std::shared_ptr<HeldFolder>(new HeldFolder(path, folder.release())));
}

HeldFolder::~HeldFolder() { ::close(fd_); }

void removeUnheldFolders(const fs::path& root) {
  OpenFolder parent(root);
  if (!parent.open() || !parent.lock(LOCK_EX)) return;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(root, error)) {
    std::error_code ignored;
    if (!entry.is_directory(ignored) || entry.is_symlink(ignored)) {
      fs::remove(entry.path(), ignored);
      continue;
    }
    // A folder that a running process holds cannot be locked here; it is that process's.
    OpenFolder folder(entry.path());
    if (folder.open() && folder.lock(LOCK_EX | LOCK_NB)) fs::remove_all(entry.path(), ignored);
  }
}

}  // namespace marovane::standin
