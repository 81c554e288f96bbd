#include "base/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace vqx {

namespace {

Result<std::string, WholeFileError> failure(WholeFileError::Stage stage, std::error_code code) {
  return Result<std::string, WholeFileError>::failure(WholeFileError{stage, code});
}

Result<std::string, WholeFileError> failure(WholeFileError::Stage stage) {
  return failure(stage, {errno, std::generic_category()});
}

class RefusedFileCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "refused file"; }
  std::string message(int value) const override {
    switch (static_cast<RefusedFile>(value)) {
      case RefusedFile::NotRegular: return "not a regular file";
      case RefusedFile::TooLarge: return "larger than the limit";
    }
    return "refused file";
  }
};

// The refusal for a file of this kind; none for a regular file or a folder.
std::error_code refusal_of(const struct stat& info) {
  if (S_ISREG(info.st_mode)) return {};
  if (S_ISDIR(info.st_mode)) return {EISDIR, std::generic_category()};
  return RefusedFile::NotRegular;
}

// Appends what is left of `fd` to `bytes`, at most `limit` bytes in all; false on a read error
// (errno tells), and `over` when the file held more.
bool read_rest(int fd, std::string& bytes, std::size_t limit, bool& over) {
  char buffer[8192];
  over = false;
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (static_cast<std::size_t>(got) > limit - bytes.size()) {
      over = true;
      return true;
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace

std::error_code make_error_code(RefusedFile refusal) {
  static const RefusedFileCategory category;
  return {static_cast<int>(refusal), category};
}

bool is_refused_file(const std::error_code& code) {
  return code.category() == make_error_code(RefusedFile::NotRegular).category();
}

Result<std::string, WholeFileError> read_whole_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return failure(WholeFileError::Stage::Open);
  std::string bytes;
  bool over = false;
  if (!read_rest(fd, bytes, bytes.max_size(), over)) {
    auto failed = failure(WholeFileError::Stage::Read);
    ::close(fd);
    return failed;
  }
  ::close(fd);
  return bytes;
}

Result<std::string, WholeFileError> read_regular_file(const std::filesystem::path& path, std::size_t max_bytes) {
  // Judged before the open, so that no device is ever opened (opening some has effects of its
  // own), and again on the open file, which may have been swapped in between.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return failure(WholeFileError::Stage::Open);
  if (const auto refused = refusal_of(info)) return failure(WholeFileError::Stage::Read, refused);

  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return failure(WholeFileError::Stage::Open);
  std::error_code refused;
  if (::fstat(fd, &info) != 0) {
    refused = {errno, std::generic_category()};
  } else if (const auto kind = refusal_of(info)) {
    refused = kind;
  } else if (static_cast<std::uintmax_t>(info.st_size) > max_bytes) {
    refused = RefusedFile::TooLarge;
  }
  std::string bytes;
  bool over = false;
  // The size is checked while reading too: the file may grow after the check above.
  if (!refused && !read_rest(fd, bytes, max_bytes, over)) refused = {errno, std::generic_category()};
  if (!refused && over) refused = RefusedFile::TooLarge;
  ::close(fd);
  if (refused) return failure(WholeFileError::Stage::Read, refused);
  return bytes;
}

}  // namespace vqx
