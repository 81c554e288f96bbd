#include "process/linux_network_tools.h"

#include <gtest/gtest.h>

#include <fstream>

#include "process/tool_paths.h"
#include "vqx_common/testing/fake_command_runner.h"

namespace vqx::process {
namespace {

namespace fs = std::filesystem;

class LinuxNetworkTools : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(::testing::TempDir()) / ("linux_net_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "net" / "eth1");
    write(root_ / "net" / "eth1" / "address", "a4:83:e7:01:02:03\n");
    write(root_ / "secret", "not an address\n");
  }
  void TearDown() override { fs::remove_all(root_); }

  static void write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

  LinuxNetworkToolsRunner runner_with_routes(const std::string& rows) {
    write(root_ / "route", "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n" + rows);
    return LinuxNetworkToolsRunner(next_, {root_ / "route", root_ / "net"});
  }

  fs::path root_;
  FakeCommandRunner next_;
};

TEST_F(LinuxNetworkTools, AnswersTheDefaultRouteWithTheLowestMetricUpRoute) {
  auto runner = runner_with_routes(
      "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n"    // down
      "eth2\t00000000\t010200C0\t0003\t0\t0\t200\t00000000\t0\t0\t0\n"
      "eth1\t00000000\t010200C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
      "eth3\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n");  // not default
  const auto result = runner.run(tool_command(Tool::Route, {"-n", "get", "default"}));
  ASSERT_TRUE(result.succeeded());
  EXPECT_NE(result.out.find("  interface: eth1\n"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("    gateway: 192.0.2.1\n"), std::string::npos) << result.out;
}

TEST_F(LinuxNetworkTools, ReportsAMissingDefaultRouteLikeRouteDoes) {
  auto runner = runner_with_routes("eth3\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n");
  const auto result = runner.run(tool_command(Tool::Route, {"-n", "get", "default"}));
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "route: writing to routing socket: not in table\n");
}

TEST_F(LinuxNetworkTools, AnswersTheMacAddressOnlyForAPlainInterfaceName) {
  auto runner = runner_with_routes("");
  const auto found = runner.run(tool_command(Tool::NetworkSetup, {"-getmacaddress", "eth1"}));
  EXPECT_EQ(found.out, "Ethernet Address: a4:83:e7:01:02:03 (Device: eth1)\n");
  for (const std::string name : {"eth9", "..", "../secret", ""}) {
    const auto missing = runner.run(tool_command(Tool::NetworkSetup, {"-getmacaddress", name}));
    EXPECT_EQ(missing.exit_code, 1) << name;
    EXPECT_EQ(missing.out.find("Ethernet Address"), std::string::npos) << name;
  }
}

TEST_F(LinuxNetworkTools, HandsEveryOtherCommandToTheNextRunner) {
  auto runner = runner_with_routes("");
  next_.answer(tool_path(Tool::Who), {}, CommandResult::exited(0, "someone console\n"));
  EXPECT_EQ(runner.run(tool_command(Tool::Who, {})).out, "someone console\n");
  runner.run(tool_command(Tool::Route, {"-n", "get", "10.0.0.1"}));
  ASSERT_EQ(next_.calls().size(), 2u);
  EXPECT_EQ(next_.calls()[1].args, (std::vector<std::string>{"-n", "get", "10.0.0.1"}));
}

}  // namespace
}  // namespace vqx::process
