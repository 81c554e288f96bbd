#pragma once

#include <filesystem>

#include "process/command_runner.h"

namespace vqx::process {

struct LinuxNetworkTables {
  std::filesystem::path proc_net_route = "/proc/net/route";
  std::filesystem::path sys_class_net = "/sys/class/net";
};

// Answers "route -n get default" and "networksetup -getmacaddress <interface>" from the
// kernel's route table and interface folders, printing what those tools print; every other
// command goes to `next`.
class LinuxNetworkToolsRunner final : public CommandRunner {
 public:
  explicit LinuxNetworkToolsRunner(const CommandRunner& next, LinuxNetworkTables tables = {});
  CommandResult run(const Command& command) const override;

 private:
  CommandResult default_route() const;
  CommandResult mac_address(const std::string& interface) const;

  const CommandRunner& next_;
  LinuxNetworkTables tables_;
};

}  // namespace vqx::process
