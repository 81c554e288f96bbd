#include "config/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <string>

#include "base/whole_file.h"
#include "config/toml_read.h"
#include "log/log.h"

namespace vqx::config {
namespace {

using Kind = ConfigFileError::Kind;

std::error_code last_error() { return {errno, std::generic_category()}; }

ConfigFileError failure(Kind kind, std::error_code code = {}) { return {kind, code, {}}; }

// A number that differs between the threads of this process, for temporary names.
std::uint64_t thread_number() {
  static std::atomic<std::uint64_t> next{1};
  thread_local const std::uint64_t mine = next.fetch_add(1);
  return mine;
}

// Nanoseconds since 1970 for a fresh name; the attempt number when the clock reads earlier.
std::string name_stamp(unsigned attempt) {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
  return nanos >= 0 ? std::to_string(nanos) : std::to_string(attempt);
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { close(); }
  int get() const { return fd_; }
  bool close() {
    if (fd_ < 0) return true;
    const bool ok = ::close(fd_) == 0;
    fd_ = -1;
    return ok;
  }

 private:
  int fd_;
};

// Creates a file that did not exist before, never following a link planted at its name.
// `make_name` gives the candidate for each attempt; a taken name is skipped.
template <typename MakeName>
Result<std::filesystem::path, std::error_code> create_exclusive(MakeName make_name, int& fd_out) {
  constexpr unsigned kAttempts = 64;
  std::error_code last = std::make_error_code(std::errc::file_exists);
  for (unsigned attempt = 1; attempt <= kAttempts; ++attempt) {
    std::filesystem::path candidate = make_name(attempt);
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      fd_out = fd;
      return candidate;
    }
    if (errno != EEXIST) return Result<std::filesystem::path, std::error_code>::failure(last_error());
    last = last_error();
  }
  return Result<std::filesystem::path, std::error_code>::failure(last);
}

// Gives the file at `from` a second name that did not exist before; `make_name` gives the
// candidate for each attempt, and a taken name is skipped. A link is linked itself, never what
// it points to.
template <typename MakeName>
Result<std::filesystem::path, std::error_code> link_exclusive(const std::filesystem::path& from, MakeName make_name) {
  constexpr unsigned kAttempts = 64;
  std::error_code last = std::make_error_code(std::errc::file_exists);
  for (unsigned attempt = 1; attempt <= kAttempts; ++attempt) {
    std::filesystem::path candidate = make_name(attempt);
    if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, candidate.c_str(), 0) == 0) return candidate;
    if (errno != EEXIST) return Result<std::filesystem::path, std::error_code>::failure(last_error());
    last = last_error();
  }
  return Result<std::filesystem::path, std::error_code>::failure(last);
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool set_owner_only(int fd) {
  while (::fchmod(fd, 0600) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

bool sync_file(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

void sync_folder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || !sync_file(fd)) {
    vqx::log::get("vqx_common::config")->warn("Failed to sync configuration folder");
  }
  if (fd >= 0) ::close(fd);
}

constexpr std::string_view kThreadMark = "_ThreadId(";

// "<stem>.<pid>_ThreadId(<n>)_<stamp>" beside the target: the pid tells a later store whether
// the writer may still be at work.
std::filesystem::path temporary_path_for(const std::filesystem::path& target, unsigned attempt) {
  std::filesystem::path temp = target;
  temp.replace_extension(std::to_string(::getpid()) + std::string(kThreadMark) + std::to_string(thread_number()) +
                         ")_" + name_stamp(attempt));
  return temp;
}

// The writer's pid when `name` is one of the target's temporary names.
std::optional<pid_t> temporary_writer(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix)) return std::nullopt;
  name.remove_prefix(prefix.size());
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
  if (error != std::errc() || pid <= 0) return std::nullopt;
  if (!std::string_view(end, static_cast<std::size_t>(name.data() + name.size() - end)).starts_with(kThreadMark)) {
    return std::nullopt;
  }
  return pid;
}

// A writer is gone when no process has its pid and nobody holds the lock every writer keeps
// on its temporary file; a pid taken again by another process only keeps the file longer.
bool writer_gone(pid_t pid, const std::filesystem::path& temp) {
  if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) return false;
  Fd fd(::open(temp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  return fd.get() >= 0 && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0;
}

// Removes the temporary files a killed writer left beside `target`.
void remove_stale_temporaries(const std::filesystem::path& target) {
  std::filesystem::path stem_path = target;
  const std::string prefix = stem_path.replace_extension().filename().string() + ".";
  const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
  std::error_code code;
  for (std::filesystem::directory_iterator it(folder, code), end; !code && it != end; it.increment(code)) {
    const std::string name = it->path().filename().string();
    const auto pid = temporary_writer(name, prefix);
    if (!pid || !it->is_regular_file(code) || !writer_gone(*pid, it->path())) continue;
    if (::unlink(it->path().c_str()) != 0) {
      vqx::log::get("vqx_common::config")->warn("Failed to remove stale temporary file {}", name);
    }
  }
}

}  // namespace

std::optional<ConfigFileError> write_file_atomically(const std::filesystem::path& path, std::string_view bytes) {
  if (!path.has_filename() || path == path.root_path()) {
    return ConfigFileError{Kind::BadDirectory, {}, path.string()};
  }
  const std::filesystem::path folder = path.parent_path();
  if (!folder.empty()) {
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    if (code) return failure(Kind::CreateDirectory, code);
  }

  remove_stale_temporaries(path);
  int raw_fd = -1;
  auto temp = create_exclusive([&](unsigned attempt) { return temporary_path_for(path, attempt); }, raw_fd);
  if (!temp) return failure(Kind::Open, temp.error());
  Fd fd(raw_fd);
  // Held until the file is renamed or removed: the sign of a writer at work.
  ::flock(fd.get(), LOCK_EX);
  const auto abandon = [&](Kind kind, std::error_code code) {
    fd.close();
    ::unlink(temp->c_str());
    return failure(kind, code);
  };

  // Created 0600 already; this only matters when the umask removed the owner's bits.
  if (!set_owner_only(fd.get())) return abandon(Kind::Permissions, last_error());
  if (!write_all(fd.get(), bytes)) return abandon(Kind::Write, last_error());
  // The data must be on disk before the rename makes it the file: otherwise a crash could
  // leave an empty Config, which would give the machine a new ID and key pair.
  if (!sync_file(fd.get())) return abandon(Kind::Write, last_error());
  if (!fd.close()) return abandon(Kind::Write, last_error());
  if (::rename(temp->c_str(), path.c_str()) != 0) return abandon(Kind::Write, last_error());
  sync_folder(folder);
  return std::nullopt;
}

Result<std::filesystem::path, ConfigFileError> keep_file_aside(const std::filesystem::path& path) {
  using Outcome = Result<std::filesystem::path, ConfigFileError>;
  const auto aside_name = [&](unsigned attempt) {
    return std::filesystem::path(path.string() + ".rejected-" + name_stamp(attempt));
  };
  auto bytes = read_regular_file(path, kMaxConfigFileBytes);
  if (!bytes && bytes.error().stage == WholeFileError::Stage::Read && is_refused_file(bytes.error().code)) {
    // What cannot be read cannot be copied either (a FIFO never ends, a device may not): the
    // thing itself is moved aside, as a link under the new name, never replacing one there.
    auto moved = link_exclusive(path, aside_name);
    if (!moved) return Outcome::failure(failure(Kind::Write, moved.error()));
    if (::unlink(path.c_str()) != 0) {
      const std::error_code code = last_error();
      ::unlink(moved->c_str());
      return Outcome::failure(failure(Kind::Write, code));
    }
    sync_folder(path.parent_path());
    return std::move(moved).value();
  }
  if (!bytes) {
    const WholeFileError& error = bytes.error();
    return Outcome::failure(failure(error.stage == WholeFileError::Stage::Open ? Kind::Load : Kind::Read, error.code));
  }

  int raw_fd = -1;
  auto copy = create_exclusive(aside_name, raw_fd);
  if (!copy) return Outcome::failure(failure(Kind::Open, copy.error()));
  Fd target(raw_fd);
  const auto abandon = [&](Kind kind, std::error_code code) {
    target.close();
    ::unlink(copy->c_str());
    return Outcome::failure(failure(kind, code));
  };
  if (!write_all(target.get(), *bytes)) return abandon(Kind::Write, last_error());
  if (!sync_file(target.get()) || !target.close()) return abandon(Kind::Write, last_error());
  sync_folder(path.parent_path());
  return std::move(copy).value();
}

}  // namespace vqx::config
