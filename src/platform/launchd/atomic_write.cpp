#include "platform/launchd/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/launchd/full_sync.h"
#include "platform/os_error.h"

namespace marovane::platform::launchd {
namespace {

// Writes all of `text`, retrying short and interrupted writes; 0 or the errno.
int write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

}  // namespace

vqx::Result<void, std::string> write_file_atomically(const std::filesystem::path& path, std::string_view text) {
  const std::string temporary = path.string() + ".tmp." + std::to_string(::getpid());
  const int fd = ::open(temporary.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) {
    // A leftover of an earlier writer with this pid fails this attempt and is cleared for the next.
    const int failure = errno;
    ::unlink(temporary.c_str());
    return os_error_text(failure);
  }
  int failure = ::fchmod(fd, 0644) == 0 ? 0 : errno;
  if (failure == 0) failure = write_all(fd, text);
  if (failure == 0) failure = full_sync(fd);
  if (failure == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) failure = errno;
  ::close(fd);
  if (failure != 0) {
    ::unlink(temporary.c_str());
    return os_error_text(failure);
  }
  return {};
}

}  // namespace marovane::platform::launchd
