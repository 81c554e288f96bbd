#include "ipc/channel/ipc_fs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "base/utf8.h"
#include "ipc/channel/postfix.h"
#include "log/log.h"

namespace marovane::ipc::fs {

using vqx::stream::IoError;
using vqx::stream::IoErrorKind;
using vqx::stream::IoResult;
using vqx::stream::Status;

namespace {

constexpr const char* kTarget = "libmarovane::ipc::ipc_fs";

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

IoError os_error(IoErrorKind kind, std::string message) { return {kind, std::move(message)}; }

int open_dir_no_follow(const std::string& directory) {
  return ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
}

}  // namespace

IoResult<bool> prepare_socket_dir(const std::string& postfix, const std::string& directory) {
  const bool protected_postfix = is_protected_ipc_postfix(postfix);
  const mode_t wanted_mode = protected_postfix ? 0711 : 0700;
  const uid_t euid = ::geteuid();
  const auto open_failure = [&](int error_number) {
    return os_error(IoErrorKind::Other, "failed to open ipc parent dir (no-follow): postfix=" + postfix +
                                            ", parent=" + directory + ", err=" + os_error_text(error_number));
  };
  if (directory.find('\0') != std::string::npos) {
    return os_error(IoErrorKind::InvalidInput, "ipc parent dir path holds a NUL byte at position " +
                                                   std::to_string(directory.find('\0')) + ": " + directory);
  }

  int raw = open_dir_no_follow(directory);
  if (raw < 0 && errno == ENOENT) {
    if (::mkdir(directory.c_str(), wanted_mode) != 0 && errno != EEXIST) {
      return os_error(IoErrorKind::Other, "failed to mkdir ipc parent dir: postfix=" + postfix +
                                               ", parent=" + directory + ", err=" + os_error_text(errno));
    }
    raw = open_dir_no_follow(directory);
  }
  if (raw < 0) return open_failure(errno);
  const Fd dir(raw);

  struct stat status {};
  if (::fstat(dir.get(), &status) != 0) {
    return os_error(IoErrorKind::Other, "failed to stat ipc parent dir: postfix=" + postfix + ", parent=" +
                                            directory + ", err=" + os_error_text(errno));
  }
  if (!S_ISDIR(status.st_mode)) {
    return os_error(IoErrorKind::PermissionDenied,
                    "ipc parent is not directory: postfix=" + postfix + ", parent=" + directory);
  }

  bool corrected = false;
  uid_t owner = status.st_uid;
  if (euid == 0 && owner != 0 && protected_postfix) {
    const int rc = ::fchown(dir.get(), 0, static_cast<gid_t>(-1));
    if (rc != 0) {
      const int error_number = errno;
      VQX_WARN(vqx::log::get(kTarget),
               "Failed to chown ipc parent dir, parent={}, postfix={}, expected_uid={}, rc={}, err={}", directory,
               postfix, euid, rc, os_error_text(error_number));
    } else {
      struct stat again {};
      if (::fstat(dir.get(), &again) == 0) {
        owner = again.st_uid;
        status = again;
        corrected = true;
      }
    }
  }
  if (owner != euid) {
    return os_error(IoErrorKind::PermissionDenied, "unsafe ipc parent owner, postfix=" + postfix + ", expected uid " +
                                                       std::to_string(euid) + ", got " + std::to_string(owner) +
                                                       ": " + directory);
  }
  if ((status.st_mode & 07777) != wanted_mode) {
    if (::fchmod(dir.get(), wanted_mode) != 0) {
      return os_error(IoErrorKind::Other, "failed to chmod ipc parent dir: postfix=" + postfix + ", parent=" +
                                              directory + ", err=" + os_error_text(errno));
    }
    corrected = true;
  }
  return corrected;
}

Status remove_ipc_dir_entry(int dir_fd, const std::string& directory, const std::string& name) {
  if (name.find('/') != std::string::npos) {
    return os_error(IoErrorKind::InvalidInput,
                    "invalid ipc parent entry name (contains '/'): parent=" + directory + ", entry=" + name);
  }
  if (name.find('\0') != std::string::npos) {
    return os_error(IoErrorKind::InvalidInput, "invalid ipc parent entry name: parent=" + directory + ", entry=" +
                                                   name + ", err=" + "name holds a NUL byte");
  }
  struct stat status {};
  if (::fstatat(dir_fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return Status();
    return os_error(IoErrorKind::Other, "failed to stat preexisting ipc parent dir entry by fd: parent=" + directory +
                                            ", entry=" + name + ", err=" + os_error_text(errno));
  }
  const int flags = S_ISDIR(status.st_mode) ? AT_REMOVEDIR : 0;
  if (::unlinkat(dir_fd, name.c_str(), flags) != 0 && errno != ENOENT) {
    return os_error(IoErrorKind::Other, "failed to remove preexisting ipc parent dir entry by fd: parent=" +
                                            directory + ", entry=" + name + ", err=" + os_error_text(errno));
  }
  return Status();
}

Status remove_entries(const std::string& directory, const std::string& open_failure,
                      std::initializer_list<std::string> names) {
  const int raw = open_dir_no_follow(directory);
  if (raw < 0) {
    if (errno == ENOENT) return Status();
    return os_error(IoErrorKind::Other, open_failure + ", err=" + os_error_text(errno));
  }
  const Fd dir(raw);
  for (const std::string& name : names) {
    auto removed = remove_ipc_dir_entry(dir.get(), directory, name);
    if (!removed.ok()) return removed;
  }
  return Status();
}

std::optional<pid_t> read_pid_file(const std::string& pid_path) {
  const int raw = ::open(pid_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  if (raw < 0) return std::nullopt;
  const Fd file(raw);
  struct stat status {};
  if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  char buffer[64];
  const ssize_t length = ::read(file.get(), buffer, sizeof buffer);
  if (length <= 0) return std::nullopt;
  std::string_view text(buffer, static_cast<std::size_t>(length));
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.size() > 19) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value == 0 || value > static_cast<std::uint64_t>(std::numeric_limits<pid_t>::max())) return std::nullopt;
  return static_cast<pid_t>(value);
}

std::optional<std::string> write_pid_file(const std::string& pid_path) {
  if (pid_path.find('\0') != std::string::npos) {
    return "invalid pid file path '" + pid_path + "': path holds a NUL byte";
  }
  const int raw = ::open(pid_path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (raw < 0) return "failed to open pid file with no-follow '" + pid_path + "': " + os_error_text(errno);
  const Fd file(raw);
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) return "failed to stat pid file '" + pid_path + "': " + os_error_text(errno);
  if (!S_ISREG(status.st_mode)) return "pid file path is not a regular file: '" + pid_path + "'";
  if (status.st_uid != ::geteuid()) {
    return "pid file owner mismatch: expected uid " + std::to_string(::geteuid()) + ", got " +
           std::to_string(status.st_uid) + " for '" + pid_path + "'";
  }
  if (::fchmod(file.get(), 0600) != 0) return "failed to chmod pid file '" + pid_path + "': " + os_error_text(errno);
  if (::ftruncate(file.get(), 0) != 0) {
    return "failed to truncate pid file '" + pid_path + "': " + os_error_text(errno);
  }
  const std::string digits = std::to_string(::getpid());
  std::size_t done = 0;
  while (done < digits.size()) {
    const ssize_t written = ::write(file.get(), digits.data() + done, digits.size() - done);
    if (written < 0) return "failed to write pid file '" + pid_path + "': " + os_error_text(errno);
    if (written == 0) return "failed to write pid file '" + pid_path + "': write returned 0 bytes";
    done += static_cast<std::size_t>(written);
  }
  return std::nullopt;
}

}  // namespace marovane::ipc::fs
