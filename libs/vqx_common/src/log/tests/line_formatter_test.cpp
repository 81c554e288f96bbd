#include "log/line_formatter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace vqx::log {
namespace {

using namespace std::chrono;

class LineFormat : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* tz = std::getenv("TZ")) saved_tz_ = tz;
  }
  void TearDown() override {
    if (saved_tz_) {
      ::setenv("TZ", saved_tz_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  static void use_zone(const char* tz) {
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  static std::string format(const spdlog::details::log_msg& msg) {
    LineFormatter formatter;
    spdlog::memory_buf_t out;
    formatter.format(msg, out);
    return std::string(out.data(), out.size());
  }

  std::optional<std::string> saved_tz_;
};

// 2025-01-31 22:59:59.123456 UTC
const system_clock::time_point kMoment = system_clock::time_point(seconds(1738364399) + microseconds(123456));

TEST_F(LineFormat, WritesLocalTimeLevelSourceAndMessage) {
  const struct {
    const char* zone;
    spdlog::level::level_enum level;
    spdlog::source_loc source;
    const char* line;
  } cases[] = {
      {"CET-1", spdlog::level::info, {"/src/config/config.cpp", 42, "f"},
       "[2025-01-31 23:59:59.123456 +01:00] INFO [/src/config/config.cpp:42] hello\n"},
      {"UTC0", spdlog::level::err, {}, "[2025-01-31 22:59:59.123456 +00:00] ERROR [<unnamed>:0] hello\n"},
      {"NST+3:30", spdlog::level::warn, {}, "[2025-01-31 19:29:59.123456 -03:30] WARN [<unnamed>:0] hello\n"},
      {"IST-5:30", spdlog::level::debug, {}, "[2025-02-01 04:29:59.123456 +05:30] DEBUG [<unnamed>:0] hello\n"},
      {"UTC0", spdlog::level::trace, {}, "[2025-01-31 22:59:59.123456 +00:00] TRACE [<unnamed>:0] hello\n"},
      {"UTC0", spdlog::level::critical, {}, "[2025-01-31 22:59:59.123456 +00:00] ERROR [<unnamed>:0] hello\n"},
  };
  for (const auto& c : cases) {
    use_zone(c.zone);
    EXPECT_EQ(format(spdlog::details::log_msg(kMoment, c.source, "t", c.level, "hello")), c.line) << c.zone;
  }
}

// The compiler names this file by absolute path, or relative to the build folder under a
// compiler cache; either way the line shows it from the repository's root.
TEST_F(LineFormat, NamesSourceFilesFromTheRepositoryRoot) {
  use_zone("UTC0");
  const std::string line = format(
      spdlog::details::log_msg(kMoment, {__FILE__, 7, "f"}, "t", spdlog::level::info, "hello"));
  EXPECT_EQ(line, "[2025-01-31 22:59:59.123456 +00:00] INFO [libs/vqx_common/src/log/tests/line_formatter_test.cpp:7] hello\n");
  EXPECT_EQ(repository_relative("/elsewhere/src/a.cpp"), "/elsewhere/src/a.cpp");
  EXPECT_EQ(repository_relative("src/a.cpp"), "src/a.cpp");
}

}  // namespace
}  // namespace vqx::log
