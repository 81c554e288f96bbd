#include "device/device_facts.h"

#include <gtest/gtest.h>

#include <optional>

#include "device/default_route_mac.h"
#include "process/tool_paths.h"
#include "vqx_common/testing/fake_command_runner.h"

namespace vqx::device {
namespace {

using process::CommandResult;
using process::FakeCommandRunner;
using process::Tool;
using process::tool_path;

const std::vector<std::string> kRouteArgs = {"-n", "get", "default"};

std::string route_output(const std::string& interface_line) {
  return "   route to: default\ndestination: default\n       mask: default\n    gateway: 192.168.1.1\n" +
         interface_line + "      flags: <UP,GATEWAY,DONE,STATIC,PRCLONING>\n";
}

using Links = std::vector<LinkAddress>;

const LinkAddress kZero(6, 0x00);
const LinkAddress kLong(20, 0x11);
const LinkAddress kMac = {0xa4, 0x83, 0xe7, 0x01, 0x02, 0x03};
const LinkAddress kOtherMac = {0x02, 0x00, 0x00, 0x00, 0x00, 0x09};

LinkAddressLister lister(std::optional<std::vector<LinkAddress>> addresses) {
  return [addresses] { return addresses; };
}

TEST(DefaultRouteMac, AsksRouteThenNetworksetupAndFallsBackToTheInterfaceList) {
  const auto network = [](const std::string& out) { return CommandResult::exited(0, out); };
  const struct {
    const char* name;
    CommandResult route;
    std::optional<CommandResult> networksetup;  // answered for en0
    std::optional<std::vector<LinkAddress>> links;
    std::string mac;
  } cases[] = {
      {"commands", CommandResult::exited(0, route_output("  interface: en0\n")),
       network("Ethernet Address: a4:83:e7:01:02:03 (Device: en0)\n"), Links{kOtherMac}, "a483e7010203"},
      {"letters as printed", CommandResult::exited(0, route_output("  interface: en0\n")),
       network("Ethernet Address: A4:83:e7:0B:02:03:04\n"), std::nullopt, "A483e70B0203"},
      {"carriage returns", CommandResult::exited(0, "  interface: en0\r\n"),
       network("Ethernet Address: a4:83:e7:01:02:03\r\n"), std::nullopt, "a483e7010203"},
      {"exit status ignored", CommandResult::exited(1, route_output("  interface: en0\n")),
       network("a4:83:e7:01:02:03"), std::nullopt, "a483e7010203"},
      {"route missing", CommandResult::failed_to_start("No such file or directory"), std::nullopt,
       Links{kZero, kLong, kMac, kOtherMac}, "A483E7010203"},
      {"route timed out", [] { CommandResult r; r.status = CommandResult::Status::TimedOut; r.out = "  interface: en0\n"; return r; }(),
       network("a4:83:e7:01:02:03"), Links{kOtherMac}, "020000000009"},
      {"no interface line", CommandResult::exited(1, "", "route: writing to routing socket: not in table\n"),
       std::nullopt, Links{kMac}, "A483E7010203"},
      {"route output not text", CommandResult::exited(0, "  interface: en0\xff\n"), network("a4:83:e7:01:02:03"),
       Links{kMac}, "A483E7010203"},
      {"no address printed", CommandResult::exited(0, route_output("  interface: en0\n")),
       network("Could not find hardware port or device named en0.\n"), Links{kMac}, "A483E7010203"},
      {"short groups", CommandResult::exited(0, route_output("  interface: en0\n")), network("a4:83:e7:1:02:03:04"),
       Links{kMac}, "A483E7010203"},
      {"nothing anywhere", CommandResult::failed_to_start("No such file or directory"), std::nullopt,
       Links{kZero, kLong}, ""},
      {"interfaces cannot be listed", CommandResult::failed_to_start("No such file or directory"), std::nullopt,
       std::nullopt, ""},
  };
  for (const auto& c : cases) {
    FakeCommandRunner runner;
    runner.answer(tool_path(Tool::Route), kRouteArgs, c.route);
    if (c.networksetup) runner.answer(tool_path(Tool::NetworkSetup), {"-getmacaddress", "en0"}, *c.networksetup);
    EXPECT_EQ(default_route_mac(runner, lister(c.links)), c.mac) << c.name;
  }
}

TEST(DefaultRouteMac, RunsTheToolsByAbsolutePathWithTheInterfaceAsOneArgument) {
  FakeCommandRunner runner;
  runner.answer(tool_path(Tool::Route), kRouteArgs,
                CommandResult::exited(0, route_output("  interface: en0; rm -rf /\n")));
  default_route_mac(runner, lister(std::nullopt));
  const auto calls = runner.calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].program, "/sbin/route");
  EXPECT_EQ(calls[1].program, "/usr/sbin/networksetup");
  EXPECT_EQ(calls[1].args, (std::vector<std::string>{"-getmacaddress", "/"}));
}

class FakeSystemInfo final : public SystemInfo {
 public:
  FakeSystemInfo(std::vector<ProcessorInfo> processors, std::optional<std::uint64_t> physical)
      : processors_(std::move(processors)), physical_(physical) {}
  std::vector<ProcessorInfo> processors() const override { return processors_; }
  std::optional<std::uint64_t> physical_core_count() const override { return physical_; }
  std::string os_product_version() const override { return {}; }

 private:
  std::vector<ProcessorInfo> processors_;
  std::optional<std::uint64_t> physical_;
};

TEST(DeviceFacts, GathersEveryFactInItsTextForm) {
  const FakeSystemInfo system({{"Intel(R) Core(TM) i7-9750H CPU @ 2.60GHz", 2600}, {"other", 1200}}, 6);
  FakeCommandRunner runner;
  runner.answer(tool_path(Tool::Route), kRouteArgs, CommandResult::exited(0, route_output("  interface: en0\n")));
  runner.answer(tool_path(Tool::NetworkSetup), {"-getmacaddress", "en0"},
                CommandResult::exited(0, "Ethernet Address: a4:83:e7:01:02:03 (Device: en0)\n"));
  const DeviceFacts facts = gather_device_facts({[] { return "123456789"; }, system, runner, lister(std::nullopt)});

  const std::string expected[] = {"\n", "LE", "Intel(R) Core(TM) i7-9750H CPU @ 2.60GHz", "2600", "2", "6", "0",
                                  "macos", "x86_64", "123456789       ", "a483e70102030000"};
  for (std::size_t i = 0; i < kDeviceFactNames.size(); ++i) {
    ASSERT_NE(facts.fact(kDeviceFactNames[i]), nullptr) << kDeviceFactNames[i];
    EXPECT_EQ(*facts.fact(kDeviceFactNames[i]), expected[i]) << kDeviceFactNames[i];
  }
  EXPECT_EQ(facts.fact("hostname"), nullptr);
  EXPECT_EQ(facts.fact("ID"), nullptr);
}

TEST(DeviceFacts, FallsBackWhenSourcesHaveNothing) {
  const FakeSystemInfo system({}, std::nullopt);
  FakeCommandRunner runner;  // every command fails to start
  const DeviceFacts facts = gather_device_facts({[] { return ""; }, system, runner, lister(std::nullopt)});
  EXPECT_EQ(facts.brand, "");
  EXPECT_EQ(facts.speed_max, "");
  EXPECT_EQ(facts.cores, "0");
  EXPECT_EQ(facts.physical_cores, "1");
  EXPECT_EQ(facts.mem_total, "0");
  EXPECT_EQ(facts.id, std::string(16, ' '));
  EXPECT_EQ(facts.addr, std::string(16, '0'));
}

TEST(DeviceFacts, FitsTheIdIntoSixteenCharacters) {
  const struct {
    std::string id;
    std::string field;
  } cases[] = {
      {"123456789", "123456789       "},
      {"1234567890123456", "1234567890123456"},
      {"12345678901234567890", "1234567890123456"},
      {"123456789012345\xC3\xA9xyz", "123456789012345 "},          // a cut inside é moves back before it
      {"caf\xC3\xA9", "caf\xC3\xA9            "},                   // padded by characters
  };
  for (const auto& c : cases) EXPECT_EQ(id_field(c.id), c.field) << c.id;
}

}  // namespace
}  // namespace vqx::device
