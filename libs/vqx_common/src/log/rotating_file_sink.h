#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

#include <spdlog/sinks/base_sink.h>

namespace vqx::log {

inline constexpr std::uint64_t kMaxLogFileBytes = 16 * 1024 * 1024;
inline constexpr std::size_t kKeptLogFiles = 90;

struct RotationSettings {
  std::filesystem::path directory;
  std::string base_name;
  std::uint64_t max_bytes = kMaxLogFileBytes;
  std::size_t kept_files = kKeptLogFiles;
};

// Writes each line straight to <base>_rCURRENT.log. Before a line is written, the current
// file is renamed to <base>_r<year-month-day_hour-minute-second>.log (stamped with the
// moment of rotation; "_1", "_2"... on a clash) when it has grown past max_bytes or when the
// line's local day differs from that of the file's first line; then only the newest
// kept_files rotated files stay. A current file left by an earlier run is rotated at open.
//
// Only the owner of the log renames or removes its files: the sink that holds the exclusive
// lock on <base>.lock, taken at open and kept for the sink's life. Any other sink on the same
// files (a second start of the same program) only appends to the current file, following
// the owner's rotations, so it never renames a file that a running process writes into.
class RotatingFileSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  using Clock = std::chrono::system_clock;

  static std::shared_ptr<RotatingFileSink> open(RotationSettings settings, Clock::time_point now,
                                                std::error_code& error);
  ~RotatingFileSink() override;

  std::filesystem::path current_path() const;
  std::filesystem::path lock_path() const;
  bool owns_log() const { return lock_fd_ >= 0; }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override;
  void flush_() override {}

 private:
  explicit RotatingFileSink(RotationSettings settings);
  bool take_ownership();
  bool open_current(bool truncate, std::error_code& error);
  void follow_current();
  bool needs_rotation(Clock::time_point line_time) const;
  void rotate(Clock::time_point now);
  void remove_oldest_rotated();

  RotationSettings settings_;
  int lock_fd_ = -1;  // held while this sink owns the log
  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::optional<int> first_line_day_;
};

}  // namespace vqx::log
