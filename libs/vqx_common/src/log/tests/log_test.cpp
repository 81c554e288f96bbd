#include "log/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <spdlog/sinks/base_sink.h>

namespace {

struct Recorded {
  std::string file;
  int line;
  std::string text;
};

class RecordingSink final : public spdlog::sinks::base_sink<spdlog::details::null_mutex> {
 public:
  std::vector<Recorded> lines;

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    lines.push_back({msg.source.filename ? msg.source.filename : "", msg.source.line,
                     std::string(msg.payload.begin(), msg.payload.end())});
  }
  void flush_() override {}
};

}  // namespace

TEST(ModuleLogger, OneLoggerPerTarget) {
  auto first = vqx::log::get("vqx_common::test");
  auto again = vqx::log::get("vqx_common::test");
  auto other = vqx::log::get("vqx_common::other");
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
  EXPECT_EQ(first->name(), "vqx_common::test");
}

// Plain level calls, formatted or not, name the line that made them; a message that is not a
// format string is written as it is, braces included.
TEST(ModuleLogger, LevelCallsCarryTheirCallersPlace) {
  auto sink = std::make_shared<RecordingSink>();
  vqx::log::Logger logger("vqx_common::places", sink);
  logger.set_level(spdlog::level::trace);
  const std::string runtime_text = "{\"not\": \"a format\"}";

  const int first_line = __LINE__ + 1;
  logger.info("formatted {} {}", 1, runtime_text);
  logger.warn("plain");
  logger.error(runtime_text);
  logger.trace("{}", 2);

  ASSERT_EQ(sink->lines.size(), 4u);
  const std::vector<std::string> texts = {"formatted 1 " + runtime_text, "plain", runtime_text, "2"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(sink->lines[i].file, __FILE__) << i;
    EXPECT_EQ(sink->lines[i].line, first_line + i) << i;
    EXPECT_EQ(sink->lines[i].text, texts[i]) << i;
  }
}
