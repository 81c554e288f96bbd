// Children started and watched by the caller: how their ends read, and a kill.
#include <gtest/gtest.h>

#include "process/child_process.h"

namespace vqx::process {
namespace {

TEST(ChildProcess, EndsReadAsTheSystemTellsThem) {
  auto exited = system_spawner().spawn("/bin/sh", {"-c", "exit 3"});
  ASSERT_TRUE(exited.ok()) << exited.error();
  EXPECT_EQ((*exited)->wait().value().text(), "exit status: 3");
  // A finished child is reported again without asking the system.
  EXPECT_EQ((*exited)->try_wait().value()->text(), "exit status: 3");

  auto sleeper = system_spawner().spawn("/bin/sleep", {"30"});
  ASSERT_TRUE(sleeper.ok());
  EXPECT_EQ((*sleeper)->try_wait().value(), std::nullopt);
  ASSERT_TRUE((*sleeper)->kill().ok());
  EXPECT_EQ((*sleeper)->wait().value().text(), "signal: 9 (SIGKILL)");
  EXPECT_FALSE((*sleeper)->kill().ok()) << "a reaped child is not signalled again";

  EXPECT_EQ((ExitStatus{true, 0, 11, true}.text()), "signal: 11 (SIGSEGV) (core dumped)");
  EXPECT_FALSE(system_spawner().spawn("/nonexistent/program", {}).ok());
}

}  // namespace
}  // namespace vqx::process
