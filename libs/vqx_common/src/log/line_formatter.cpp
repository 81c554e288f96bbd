#include "log/line_formatter.h"

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <iterator>

#include <fmt/format.h>

namespace vqx::log {

namespace {

const char* level_text(spdlog::level::level_enum level) {
  switch (level) {
    case spdlog::level::trace: return "TRACE";
    case spdlog::level::debug: return "DEBUG";
    case spdlog::level::info: return "INFO";
    case spdlog::level::warn: return "WARN";
    case spdlog::level::err:
    case spdlog::level::critical: return "ERROR";
    default: return "OFF";
  }
}

}  // namespace

std::string_view repository_relative(std::string_view file) {
  constexpr std::string_view kSourceDir = MAROVANE_SOURCE_DIR "/";
  constexpr std::string_view kBuildToSource = MAROVANE_BUILD_TO_SOURCE;
  if (file.starts_with(kSourceDir)) return file.substr(kSourceDir.size());
  if (!kBuildToSource.empty() && file.starts_with(kBuildToSource) &&
      file.substr(kBuildToSource.size()).starts_with('/')) {
    return file.substr(kBuildToSource.size() + 1);
  }
  return file;
}

void LineFormatter::format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) {
  using namespace std::chrono;
  const auto since_epoch = msg.time.time_since_epoch();
  const auto whole = floor<seconds>(since_epoch);
  const auto micros = duration_cast<microseconds>(since_epoch - whole).count();
  const std::time_t seconds_count = static_cast<std::time_t>(whole.count());
  std::tm local{};
  ::localtime_r(&seconds_count, &local);
  const long offset = local.tm_gmtoff;
  const long offset_abs = std::labs(offset);

  const std::string_view file = msg.source.filename ? repository_relative(msg.source.filename) : "<unnamed>";
  const int line = msg.source.filename ? msg.source.line : 0;
  fmt::format_to(std::back_inserter(dest), "[{:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:06} {}{:02}:{:02}] {} [{}:{}] ",
                 local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                 micros, offset < 0 ? '-' : '+', offset_abs / 3600, offset_abs % 3600 / 60, level_text(msg.level),
                 file, line);
  dest.append(msg.payload.begin(), msg.payload.end());
  dest.push_back('\n');
}

std::unique_ptr<spdlog::formatter> LineFormatter::clone() const { return std::make_unique<LineFormatter>(); }

}  // namespace vqx::log
