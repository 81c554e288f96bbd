#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include <spdlog/sinks/sink.h>

namespace vqx::log {

// The environment variable whose level filter replaces the built-in default.
inline constexpr const char* kLogLevelEnvironmentVariable = "MAROVANE_LOG";

// Keeps the log file writer of the process. Dropping it leaves logging running; it only
// writes out what a background writer still holds.
class LogHandle {
 public:
  explicit LogHandle(std::shared_ptr<spdlog::sinks::sink> writer) : writer_(std::move(writer)) {}
  LogHandle(LogHandle&&) = default;
  LogHandle& operator=(LogHandle&&) = default;
  ~LogHandle();

  // Returns once every line logged before the call is in the file.
  void flush() const;

 private:
  std::shared_ptr<spdlog::sinks::sink> writer_;
};

// Sets up the process's logging on its first call: the level filter from
// MAROVANE_LOG when that holds a valid one, else the built-in default; lines go to
// <log_folder>/<name>/<program>_rCURRENT.log (an absolute name replaces the folder), rotated
// at 16 MiB or a new local day, 90 rotated files kept, by the one process that owns the log
// (see RotatingFileSink); a second start of the same program only appends to the current
// file, so it never moves the file of one that still runs. With `asynchronous` a background
// thread writes the lines. Later calls, and a first call whose log file cannot be opened
// (the process then logs nothing), return none. Any thread may call it. The caller names the
// log folder (the configuration's log_dir for the daemon and the app), so logging needs nothing
// from the modules that log through it.
std::optional<LogHandle> init_log(const std::filesystem::path& log_folder, bool asynchronous, std::string_view name);

}  // namespace vqx::log
