#include "process/posix_command_runner.h"

#include <gtest/gtest.h>

namespace vqx::process {
namespace {

using Status = CommandResult::Status;

TEST(PosixCommandRunner, CapturesBothOutputsAndTheExitStatus) {
  const PosixCommandRunner runner;
  const auto result = runner.run({"/bin/sh", {"-c", "printf out; printf err >&2; exit 3"}});
  EXPECT_EQ(result.status, Status::Exited);
  EXPECT_EQ(result.exit_code, 3);
  EXPECT_EQ(result.out, "out");
  EXPECT_EQ(result.err, "err");
}

TEST(PosixCommandRunner, PassesArgumentsUntouchedByAnyShell) {
  const PosixCommandRunner runner;
  const auto result = runner.run({"/bin/echo", {"$HOME;", "`id`", "a b"}});
  ASSERT_TRUE(result.succeeded());
  EXPECT_EQ(result.out, "$HOME; `id` a b\n");
}

TEST(PosixCommandRunner, ReadsOutputLargerThanAPipeHolds) {
  const PosixCommandRunner runner;
  const auto result = runner.run({"/bin/sh", {"-c", "head -c 300000 /dev/zero; head -c 200000 /dev/zero >&2"}});
  ASSERT_TRUE(result.succeeded());
  EXPECT_EQ(result.out.size(), 300000u);
  EXPECT_EQ(result.err.size(), 200000u);
}

TEST(PosixCommandRunner, RefusesWhatItCannotStart) {
  const PosixCommandRunner runner;
  EXPECT_EQ(runner.run({"sh", {"-c", "true"}}).status, Status::FailedToStart);
  EXPECT_EQ(runner.run({"/nonexistent/tool", {}}).status, Status::FailedToStart);
}

TEST(PosixCommandRunner, KillsAProgramThatOutlivesItsTimeout) {
  const PosixCommandRunner runner;
  const auto result = runner.run({"/bin/sleep", {"30"}, std::chrono::milliseconds(1)});
  EXPECT_EQ(result.status, Status::TimedOut);
}

TEST(PosixCommandRunner, ReportsASignalledEnd) {
  const PosixCommandRunner runner;
  const auto result = runner.run({"/bin/sh", {"-c", "kill -TERM $$"}});
  EXPECT_EQ(result.status, Status::Signalled);
  EXPECT_EQ(result.signal, 15);
}

}  // namespace
}  // namespace vqx::process
