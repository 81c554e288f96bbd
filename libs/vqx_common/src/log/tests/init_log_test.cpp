#include "log/init_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "log/log.h"

#include <spdlog/spdlog.h>

namespace vqx::log {
namespace {

namespace fs = std::filesystem;

// The file stem of this test program, which names its log files.
constexpr const char* kProgram = "vqx_init_log_tests";

std::string read_file(const fs::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

struct ParsedLine {
  std::string level;
  std::string file;
  int line = 0;
  std::string message;
};

std::optional<ParsedLine> parse_line(const std::string& line) {
  static const std::regex format(
      R"(^\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{6} [+-]\d{2}:\d{2}\] (ERROR|WARN|INFO|DEBUG|TRACE) \[([^\]]+):(\d+)\] (.*)$)");
  std::smatch match;
  if (!std::regex_match(line, match, format)) return std::nullopt;
  return ParsedLine{match[1], match[2], std::stoi(match[3]), match[4]};
}

void log_with_position(const std::shared_ptr<spdlog::logger>& logger) {
  VQX_DEBUG(logger, "made before the set-up: {}", 1);
}
constexpr int kPositionedLine = __LINE__ - 2;

// A plain level call carries its position too.
void log_through_level_call() {
  vqx::log::get("vqx_common::proxy")->debug("made after the set-up");
}
constexpr int kPlainCallLine = __LINE__ - 2;

constexpr const char* kThisFile = "libs/vqx_common/src/log/tests/init_log_test.cpp";

// Runs `body` in a child process whose HOME is the test's folder, with the level
// level-filter variable set to `spec` (unset when none) and its standard output and error
// captured; body's result is the child's exit status.
class InitLog : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(::testing::TempDir()) /
            (std::string("init_log_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
             std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "home");
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path home() const { return root_ / "home"; }
  // What the app passes: the configuration's log folder under this HOME.
  fs::path logs() const { return home() / "Library" / "Logs" / "Marovane"; }
  fs::path log_folder() const { return logs() / "service"; }
  fs::path current_file() const { return log_folder() / (std::string(kProgram) + "_rCURRENT.log"); }

  int run_child(const std::optional<std::string>& spec, const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::setenv("HOME", home().c_str(), 1);
      if (spec) {
        ::setenv(kLogLevelEnvironmentVariable, spec->c_str(), 1);
      } else {
        ::unsetenv(kLogLevelEnvironmentVariable);
      }
      const int out = ::open((root_ / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = ::open((root_ / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(out, STDOUT_FILENO);
      ::dup2(err, STDERR_FILENO);
      ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  std::vector<std::string> logged_messages() const {
    std::vector<std::string> messages;
    for (const auto& line : lines_of(read_file(current_file()))) {
      const auto parsed = parse_line(line);
      messages.push_back(parsed ? parsed->message : "unparsed: " + line);
    }
    return messages;
  }

  std::string child_stdout() const { return read_file(root_ / "stdout"); }
  std::string child_stderr() const { return read_file(root_ / "stderr"); }

  fs::path root_;
};

TEST_F(InitLog, ServiceWritesItsLogFileInTheLineFormatAndNowhereElse) {
  const int status = run_child(std::nullopt, [this] {
    auto made_before = get("vqx_common::config");
    auto handle = init_log(logs(), false, "service");
    if (!handle) return 2;
    if (init_log(logs(), false, "service")) return 3;  // only the first call sets up
    log_with_position(made_before);
    log_through_level_call();
    get("http_client")->info("http client info");
    get("http_client")->warn("http client warn");
    spdlog::error("through the default logger");
    return 0;
  });
  ASSERT_EQ(status, 0);
  EXPECT_EQ(child_stdout(), "");
  EXPECT_EQ(child_stderr(), "");

  const auto lines = lines_of(read_file(current_file()));
  ASSERT_EQ(lines.size(), 4u) << read_file(current_file());
  std::vector<ParsedLine> parsed;
  for (const auto& line : lines) {
    const auto one = parse_line(line);
    ASSERT_TRUE(one.has_value()) << line;
    parsed.push_back(*one);
  }
  EXPECT_EQ(parsed[0].level, "DEBUG");
  EXPECT_EQ(parsed[0].file, kThisFile);
  EXPECT_EQ(parsed[0].line, kPositionedLine);
  EXPECT_EQ(parsed[0].message, "made before the set-up: 1");
  EXPECT_EQ(parsed[1].level, "DEBUG");
  EXPECT_EQ(parsed[1].file, kThisFile);
  EXPECT_EQ(parsed[1].line, kPlainCallLine);
  EXPECT_EQ(parsed[1].message, "made after the set-up");
  EXPECT_EQ(parsed[2].level, "WARN");
  EXPECT_EQ(parsed[2].message, "http client warn");
  EXPECT_EQ(parsed[3].level, "ERROR");
  EXPECT_EQ(parsed[3].message, "through the default logger");
}

TEST_F(InitLog, LevelFilterFromTheEnvironmentOrElseTheDefault) {
  const std::vector<std::string> kDefault = {"config debug keep", "config info", "http warn"};
  const struct {
    std::optional<std::string> spec;
    std::vector<std::string> messages;
  } cases[] = {
      {std::nullopt, kDefault},
      {"info", {"config info", "http info keep", "http warn", "ice warn"}},
      {"info,vqx_common::proxy=trace/keep", {"proxy trace keep", "http info keep"}},
      {"Warn,vqx_common::config=", {"config debug keep", "config info", "http warn", "ice warn"}},
      {"vqx_common", {"config debug keep", "config info", "proxy trace keep"}},
      {"info,vqx_common::proxy=loud", kDefault},  // unknown level word
      {"info/keep/more", kDefault},               // two slashes
      {"info/(", kDefault},                       // not a regular expression
      {"info,vqx common=trace", kDefault},        // white space in a name
      {"info\xff", kDefault},                     // not text
  };
  for (const auto& c : cases) {
    fs::remove_all(home());
    const int status = run_child(c.spec, [this] {
      auto handle = init_log(logs(), false, "service");
      get("vqx_common::config")->debug("config debug keep");
      get("vqx_common::config")->info("config info");
      get("vqx_common::proxy")->trace("proxy trace keep");
      get("http_client")->info("http info keep");
      get("http_client")->warn("http warn");
      get("webrtc::ice::agent_internal::gather")->warn("ice warn");
      return handle ? 0 : 2;
    });
    ASSERT_EQ(status, 0);
    EXPECT_EQ(logged_messages(), c.messages) << (c.spec ? *c.spec : "(unset)");
    EXPECT_EQ(child_stderr(), "");
  }
}

TEST_F(InitLog, RotatesPastSixteenMebibytesAndKeepsNinetyRotatedFiles) {
  fs::create_directories(log_folder());
  auto old_name = [](int i) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "2020-01-01_00-%02d-%02d", i / 60, i % 60);
    return std::string(kProgram) + "_r" + stamp + ".log";
  };
  for (int i = 0; i < 95; ++i) std::ofstream(log_folder() / old_name(i)) << "old\n";

  const int status = run_child(std::nullopt, [this] {
    auto handle = init_log(logs(), false, "service");
    const std::string mebibyte(1024 * 1024, 'x');
    for (int i = 0; i < 16; ++i) get("vqx_common::config")->info("{}", mebibyte);  // just past 16 MiB
    get("vqx_common::config")->info("first line of the fresh file");
    return handle ? 0 : 2;
  });
  ASSERT_EQ(status, 0);

  EXPECT_EQ(logged_messages(), std::vector<std::string>{"first line of the fresh file"});
  const std::regex rotated(std::string(kProgram) + R"(_r\d{4}-\d{2}-\d{2}_\d{2}-\d{2}-\d{2}(_\d+)?\.log)");
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(log_folder())) {
    if (std::regex_match(entry.path().filename().string(), rotated)) kept.push_back(entry.path());
  }
  EXPECT_EQ(kept.size(), 90u);
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(fs::exists(log_folder() / old_name(i))) << old_name(i);
  for (int i = 6; i < 95; ++i) EXPECT_TRUE(fs::exists(log_folder() / old_name(i))) << old_name(i);
  std::size_t full_files = 0;
  for (const auto& path : kept) {
    if (fs::file_size(path) > 16u * 1024 * 1024) ++full_files;
  }
  EXPECT_EQ(full_files, 1u);
}

TEST_F(InitLog, AsynchronousWritingDeliversEveryLineByFlush) {
  const int status = run_child(std::nullopt, [this] {
    auto handle = init_log(logs(), true, "service");
    if (!handle) return 2;
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
      threads.emplace_back([t] {
        for (int i = 0; i < 500; ++i) get("vqx_common::config")->info("thread {} line {}", t, i);
      });
    }
    for (auto& thread : threads) thread.join();
    handle->flush();
    return 0;
  });
  ASSERT_EQ(status, 0);
  EXPECT_EQ(logged_messages().size(), 1000u);
}

TEST_F(InitLog, RunsWithoutLoggingWhenTheFolderCannotBeMade) {
  std::ofstream(home() / "Library") << "a file where the folder should be";
  const int status = run_child(std::nullopt, [this] {
    if (init_log(logs(), false, "service")) return 2;
    get("vqx_common::config")->error("nowhere to go");
    return 0;
  });
  ASSERT_EQ(status, 0);
  EXPECT_EQ(child_stdout(), "");
  EXPECT_EQ(child_stderr(), "");
}

}  // namespace
}  // namespace vqx::log
