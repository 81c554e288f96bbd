// The probe process with a scripted child and a sleeper that only counts: when it starts, how
// long it watches, the kill, and the lines it logs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/config.h"
#include "hwcodec/hwcodec_check.h"
#include "hwcodec/hwcodec_store.h"
#include "vqx_common/testing/config_test_home.h"
#include "vqx_common/testing/log_capture.h"

namespace quarn::hwcodec {
namespace {

using namespace std::chrono_literals;
using vqx::process::ExitStatus;
using ::testing::ElementsAre;

// A child that ends at a given check (never: 0) and whose kill may fail.
struct Script {
  int ends_at_check = 0;
  ExitStatus status;
  bool kill_fails = false;
  bool ends_when_killed = true;
  int checks = 0;
  int kills = 0;
  std::vector<std::string> spawned;
};

class ScriptedChild final : public vqx::process::Child {
 public:
  explicit ScriptedChild(Script& script) : script_(script) {}
  vqx::Result<std::optional<ExitStatus>, std::string> try_wait() override {
    ++script_.checks;
    if ((script_.ends_at_check != 0 && script_.checks >= script_.ends_at_check) || killed_) return script_.status;
    return std::optional<ExitStatus>();
  }
  vqx::Result<void, std::string> kill() override {
    ++script_.kills;
    if (script_.kill_fails) return std::string("Operation not permitted");
    if (script_.ends_when_killed) {
      killed_ = true;
      script_.status = ExitStatus{true, 0, 9, false};
    }
    return {};
  }
  vqx::Result<ExitStatus, std::string> wait() override { return ExitStatus{false, 0, 0, false}; }

 private:
  Script& script_;
  bool killed_ = false;
};

class ScriptedSpawner final : public vqx::process::Spawner {
 public:
  explicit ScriptedSpawner(Script& script) : script_(script) {}
  vqx::Result<std::unique_ptr<vqx::process::Child>, std::string> spawn(
      const std::filesystem::path& program, const std::vector<std::string>& args) const override {
    script_.spawned.push_back(program.string() + " " + args.at(0));
    return std::unique_ptr<vqx::process::Child>(std::make_unique<ScriptedChild>(script_));
  }

 private:
  Script& script_;
};

class HwCodecCheckTest : public vqx::config::testing::ConfigTestHome {
 protected:
  void SetUp() override {
    ConfigTestHome::SetUp();
    reset_hwcodec_config_for_tests();
    reset_hwcodec_check_for_tests();
    environment_.spawner = &spawner_;
    environment_.executable = [] { return std::optional<std::filesystem::path>("/opt/app/service"); };
    environment_.sleep = [this](std::chrono::milliseconds duration) { slept_.push_back(duration); };
    environment_.start_thread = [this](std::function<void()> body) {
      ++threads_;
      body();  // the case runs the probe on its own thread
    };
    bind_check_environment(environment_);
  }
  void TearDown() override {
    reset_hwcodec_check_for_tests();
    reset_hwcodec_config_for_tests();
    ConfigTestHome::TearDown();
  }

  Script script_;
  ScriptedSpawner spawner_{script_};
  CheckEnvironment environment_;
  std::vector<std::chrono::milliseconds> slept_;
  int threads_ = 0;
};

TEST_F(HwCodecCheckTest, AChildThatExitsAtOnceIsLoggedAfterTheFirstCheck) {
  script_.ends_at_check = 1;
  vqx::config::testing::LogCapture log({"quarn::common::hwcodec"});
  start_hwcodec_check();
  EXPECT_THAT(script_.spawned, ElementsAre("/opt/app/service --check-hwcodec-config"));
  EXPECT_THAT(slept_, ElementsAre(1000ms, 30ms));
  EXPECT_EQ(script_.kills, 0);
  EXPECT_THAT(log.texts(), ElementsAre("Check hwcodec config, exit with: exit status: 0"));
}

TEST_F(HwCodecCheckTest, AChildThatNeverEndsIsKilledAfterTheThirtiethCheck) {
  vqx::config::testing::LogCapture log({"quarn::common::hwcodec"});
  run_hwcodec_check_process(environment_);
  EXPECT_EQ(script_.kills, 1);
  EXPECT_EQ(slept_.size(), 31u);
  EXPECT_EQ(slept_.back(), 30ms);
  EXPECT_EQ(script_.checks, 31) << "30 checks and the last look";
  EXPECT_THAT(log.texts(), ElementsAre("Check hwcodec config, exit with: signal: 9 (SIGKILL)"));

  // A kill that fails is logged where it happened; a child still running is then waited for.
  Script stubborn;
  stubborn.kill_fails = true;
  ScriptedSpawner spawner(stubborn);
  environment_.spawner = &spawner;
  log.clear();
  run_hwcodec_check_process(environment_);
  const auto lines = log.texts();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_THAT(lines[0], ::testing::StartsWith("Operation not permitted, quarn::common::hwcodec, "));
  EXPECT_THAT(lines[0], ::testing::MatchesRegex(".*hwcodec_check\\.cpp:[0-9]+:[0-9]+"));
  EXPECT_EQ(lines[1], "Check hwcodec config, status not ready yet, let's really wait");
  EXPECT_EQ(lines[2], "Check hwcodec config, wait result: Ok(exit status: 0)");
}

TEST_F(HwCodecCheckTest, WhenAProbeStarts) {
  // "N" alone turns it off; a received configuration or a spent guard keeps it from starting.
  vqx::config::Config::set_option("enable-hwcodec", "N");
  start_hwcodec_check();
  EXPECT_EQ(threads_, 0);
  for (const char* on : {"n", "no", "Y", ""}) {
    reset_hwcodec_check_for_tests();
    vqx::config::Config::set_option("enable-hwcodec", on);
    start_hwcodec_check();
    EXPECT_EQ(threads_, 1) << on;
    threads_ = 0;
  }
  start_hwcodec_check();
  EXPECT_EQ(threads_, 0) << "one probe per process, even one whose child could not start";

  reset_hwcodec_check_for_tests();
  set_hwcodec_config("not json");
  start_hwcodec_check();
  EXPECT_EQ(threads_, 0);
}

TEST_F(HwCodecCheckTest, NoExecutableMeansNoChildAndNoLine) {
  environment_.executable = [] { return std::optional<std::filesystem::path>(); };
  vqx::config::testing::LogCapture log({"quarn::common::hwcodec"});
  run_hwcodec_check_process(environment_);
  environment_.executable = [] { return std::optional<std::filesystem::path>("/"); };
  run_hwcodec_check_process(environment_);
  EXPECT_TRUE(script_.spawned.empty());
  EXPECT_TRUE(log.texts().empty());
}

}  // namespace
}  // namespace quarn::hwcodec
