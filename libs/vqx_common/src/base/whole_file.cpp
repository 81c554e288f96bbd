#include "base/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace vqx {

namespace {

Result<std::string, WholeFileError> failure(WholeFileError::Stage stage) {
  return Result<std::string, WholeFileError>::failure(WholeFileError{stage, {errno, std::generic_category()}});
}

}  // namespace

Result<std::string, WholeFileError> read_whole_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return failure(WholeFileError::Stage::Open);
  std::string bytes;
  char buffer[8192];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      auto failed = failure(WholeFileError::Stage::Read);
      ::close(fd);
      return failed;
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return bytes;
}

}  // namespace vqx
