#include "log/init_log.h"

#include <cstdlib>
#include <mutex>
#include <string>

#include <spdlog/sinks/null_sink.h>

#include "base/utf8.h"
#include "log/background_writer_sink.h"
#include "log/level_filter.h"
#include "log/log_setup.h"
#include "log/program_name.h"
#include "log/rotating_file_sink.h"

namespace vqx::log {

namespace {

// An invalid value is dropped whole and silently.
LevelSpec level_spec_from_environment() {
  const char* value = std::getenv(kLogLevelEnvironmentVariable);
  if (value && vqx::is_valid_utf8(value)) {
    if (auto spec = LevelSpec::parse(value)) return *spec;
  }
  return default_level_spec();
}

std::optional<LogHandle> set_up(const std::filesystem::path& log_folder, bool asynchronous, std::string_view name) {
  std::filesystem::path directory = log_folder;
  if (!name.empty()) directory /= std::string(name);
  const LevelSpec spec = level_spec_from_environment();

  std::error_code error;
  auto file = RotatingFileSink::open({directory, program_base_name()}, RotatingFileSink::Clock::now(), error);
  if (!file) {
    detail::install(spec, std::make_shared<spdlog::sinks::null_sink_mt>());
    return std::nullopt;
  }
  std::shared_ptr<spdlog::sinks::sink> writer = file;
  if (asynchronous) writer = std::make_shared<BackgroundWriterSink>(file);
  detail::install(spec, writer);
  return LogHandle(writer);
}

}  // namespace

LogHandle::~LogHandle() {
  if (writer_) writer_->flush();
}

void LogHandle::flush() const {
  if (writer_) writer_->flush();
}

std::optional<LogHandle> init_log(const std::filesystem::path& log_folder, bool asynchronous, std::string_view name) {
  static std::once_flag once;
  std::optional<LogHandle> handle;
  std::call_once(once, [&] { handle = set_up(log_folder, asynchronous, name); });
  return handle;
}

}  // namespace vqx::log
