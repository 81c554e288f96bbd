#include "log/rotating_file_sink.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <charconv>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "log/line_formatter.h"

namespace vqx::log {

namespace fs = std::filesystem;

namespace {

std::tm local_time(RotatingFileSink::Clock::time_point time) {
  const std::time_t seconds = RotatingFileSink::Clock::to_time_t(time);
  std::tm local{};
  ::localtime_r(&seconds, &local);
  return local;
}

int local_day(RotatingFileSink::Clock::time_point time) {
  const std::tm local = local_time(time);
  return (local.tm_year + 1900) * 1000 + local.tm_yday;
}

std::string stamp(RotatingFileSink::Clock::time_point time) {
  const std::tm t = local_time(time);
  return fmt::format("{:04}-{:02}-{:02}_{:02}-{:02}-{:02}", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                     t.tm_min, t.tm_sec);
}

// A rotated file's name after its prefix: "YYYY-MM-DD_HH-MM-SS", then "_N" for a clash, then
// ".log". Read by hand rather than with a regular expression, which every start-up that rotates
// would otherwise compile. A clash number too large to hold is not a name this sink gave.
struct RotatedName {
  std::string_view stamp;
  unsigned long clash = 0;
};

std::optional<RotatedName> parse_rotated_name(std::string_view rest) {
  constexpr std::string_view kShape = "0000-00-00_00-00-00";
  constexpr std::string_view kSuffix = ".log";
  if (rest.size() < kShape.size() + kSuffix.size()) return std::nullopt;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    const bool digit = rest[i] >= '0' && rest[i] <= '9';
    if (kShape[i] == '0' ? !digit : rest[i] != kShape[i]) return std::nullopt;
  }
  RotatedName name{rest.substr(0, kShape.size())};
  std::string_view tail = rest.substr(kShape.size());
  if (tail.size() < kSuffix.size() || tail.substr(tail.size() - kSuffix.size()) != kSuffix) return std::nullopt;
  tail.remove_suffix(kSuffix.size());
  if (tail.empty()) return name;
  if (tail.front() != '_' || tail.size() < 2) return std::nullopt;
  tail.remove_prefix(1);
  const auto [end, failure] = std::from_chars(tail.data(), tail.data() + tail.size(), name.clash);
  if (failure != std::errc() || end != tail.data() + tail.size()) return std::nullopt;
  return name;
}

void write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;  // a full disk loses the line; logging never stops the process
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

}  // namespace

std::shared_ptr<RotatingFileSink> RotatingFileSink::open(RotationSettings settings, Clock::time_point now,
                                                         std::error_code& error) {
  error.clear();
  fs::create_directories(settings.directory, error);
  if (error) return nullptr;
  std::shared_ptr<RotatingFileSink> sink(new RotatingFileSink(std::move(settings)));
  if (!sink->take_ownership()) {
    if (!sink->open_current(false, error)) return nullptr;
    return sink;
  }
  std::error_code ignored;
  if (fs::file_size(sink->current_path(), ignored) > 0 && !ignored) {
    sink->rotate(now);
  }
  if (sink->fd_ < 0 && !sink->open_current(true, error)) return nullptr;
  return sink;
}

RotatingFileSink::RotatingFileSink(RotationSettings settings) : settings_(std::move(settings)) {
  formatter_ = std::make_unique<LineFormatter>();
}

RotatingFileSink::~RotatingFileSink() {
  if (fd_ >= 0) ::close(fd_);
  if (lock_fd_ >= 0) ::close(lock_fd_);  // closing releases the lock
}

fs::path RotatingFileSink::current_path() const {
  return settings_.directory / (settings_.base_name + "_rCURRENT.log");
}

fs::path RotatingFileSink::lock_path() const { return settings_.directory / (settings_.base_name + ".lock"); }

bool RotatingFileSink::take_ownership() {
  // Close-on-exec, so that a program this process starts cannot keep the lock after it ends.
  const int fd = ::open(lock_path().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    ::close(fd);
    return false;
  }
  lock_fd_ = fd;
  return true;
}

// The owner renames the current file away and opens a new one; a sink that does not own the
// log reopens the name whenever it no longer leads to the file it writes into.
void RotatingFileSink::follow_current() {
  struct stat named {}, open_file {};
  if (fd_ >= 0 && ::stat(current_path().c_str(), &named) == 0 && ::fstat(fd_, &open_file) == 0 &&
      named.st_dev == open_file.st_dev && named.st_ino == open_file.st_ino) {
    return;
  }
  std::error_code ignored;
  open_current(false, ignored);
}

bool RotatingFileSink::open_current(bool truncate, std::error_code& error) {
  const int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (truncate ? O_TRUNC : 0);
  const int fd = ::open(current_path().c_str(), flags, 0644);
  if (fd < 0) {
    error.assign(errno, std::generic_category());
    return false;
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  struct stat info {};
  size_ = ::fstat(fd_, &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
  return true;
}

bool RotatingFileSink::needs_rotation(Clock::time_point line_time) const {
  return size_ > settings_.max_bytes || (first_line_day_ && *first_line_day_ != local_day(line_time));
}

void RotatingFileSink::rotate(Clock::time_point now) {
  const std::string prefix = settings_.base_name + "_r" + stamp(now);
  fs::path target = settings_.directory / (prefix + ".log");
  for (int clash = 1; fs::exists(target); ++clash) {
    target = settings_.directory / fmt::format("{}_{}.log", prefix, clash);
  }
  std::error_code error;
  fs::rename(current_path(), target, error);
  // When the rename fails the lines stay in the current file rather than being lost; the
  // next attempt comes after another full file or day. After a rename nothing is truncated:
  // the name may already hold a line that another process's sink appended.
  open_current(false, error);
  size_ = 0;
  first_line_day_.reset();
  remove_oldest_rotated();
}

void RotatingFileSink::remove_oldest_rotated() {
  // Names sort by their stamp and then by their clash number.
  const std::string prefix = settings_.base_name + "_r";
  struct Rotated {
    std::string stamp;
    unsigned long clash;
    fs::path path;
  };
  std::vector<Rotated> rotated;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(settings_.directory, error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    const auto parsed = parse_rotated_name(std::string_view(name).substr(prefix.size()));
    if (!parsed) continue;
    rotated.push_back({std::string(parsed->stamp), parsed->clash, entry.path()});
  }
  if (rotated.size() <= settings_.kept_files) return;
  std::sort(rotated.begin(), rotated.end(),
            [](const Rotated& a, const Rotated& b) { return std::tie(a.stamp, a.clash) < std::tie(b.stamp, b.clash); });
  const std::size_t surplus = rotated.size() - settings_.kept_files;
  for (std::size_t i = 0; i < surplus; ++i) fs::remove(rotated[i].path, error);
}

void RotatingFileSink::sink_it_(const spdlog::details::log_msg& msg) {
  if (!owns_log()) {
    follow_current();
  } else if (needs_rotation(msg.time)) {
    rotate(msg.time);
  }
  if (fd_ < 0) return;
  spdlog::memory_buf_t line;
  formatter_->format(msg, line);
  write_all(fd_, line.data(), line.size());
  size_ += line.size();
  if (!first_line_day_) first_line_day_ = local_day(msg.time);
}

}  // namespace vqx::log
