#include "process/linux_network_tools.h"

#include <fmt/format.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "process/tool_paths.h"

namespace vqx::process {

namespace {

constexpr unsigned kRouteUp = 0x1;

std::vector<std::string> words_of(const std::string& line) {
  std::istringstream stream(line);
  std::vector<std::string> words;
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

std::uint64_t hex_value(const std::string& text) {
  try {
    return std::stoull(text, nullptr, 16);
  } catch (...) {
    return std::numeric_limits<std::uint64_t>::max();
  }
}

// The kernel prints addresses as a host-order (little-endian) hex word.
std::string dotted_address(std::uint64_t word) {
  return fmt::format("{}.{}.{}.{}", word & 0xff, (word >> 8) & 0xff, (word >> 16) & 0xff,
                     (word >> 24) & 0xff);
}

// An interface name taken from the command line must stay one folder below /sys/class/net.
bool is_plain_interface_name(const std::string& name) {
  return !name.empty() && name.size() < 16 && name != "." && name != ".." &&
         name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

}  // namespace

LinuxNetworkToolsRunner::LinuxNetworkToolsRunner(const CommandRunner& next, LinuxNetworkTables tables)
    : next_(next), tables_(std::move(tables)) {}

CommandResult LinuxNetworkToolsRunner::run(const Command& command) const {
  const auto& args = command.args;
  if (command.program == tool_path(Tool::Route) &&
      args == std::vector<std::string>{"-n", "get", "default"}) {
    return default_route();
  }
  if (command.program == tool_path(Tool::NetworkSetup) && args.size() == 2 &&
      args[0] == "-getmacaddress") {
    return mac_address(args[1]);
  }
  return next_.run(command);
}

CommandResult LinuxNetworkToolsRunner::default_route() const {
  std::ifstream table(tables_.proc_net_route);
  if (!table) return CommandResult::failed_to_start("cannot read " + tables_.proc_net_route.string());
  std::string line;
  std::getline(table, line);  // column titles
  std::string best_interface;
  std::uint64_t best_gateway = 0;
  std::uint64_t best_metric = std::numeric_limits<std::uint64_t>::max();
  while (std::getline(table, line)) {
    const auto words = words_of(line);
    if (words.size() < 8) continue;
    const bool is_default = words[1] == "00000000" && words[7] == "00000000";
    const bool is_up = (hex_value(words[3]) & kRouteUp) != 0;
    const std::uint64_t metric = hex_value(words[6]);
    if (is_default && is_up && metric < best_metric) {
      best_interface = words[0];
      best_gateway = hex_value(words[2]);
      best_metric = metric;
    }
  }
  if (best_interface.empty()) {
    return CommandResult::exited(1, "", "route: writing to routing socket: not in table\n");
  }
  return CommandResult::exited(0, fmt::format("   route to: default\n"
                                              "destination: default\n"
                                              "       mask: default\n"
                                              "    gateway: {}\n"
                                              "  interface: {}\n"
                                              "      flags: <UP,GATEWAY,DONE,STATIC,PRCLONING>\n",
                                              dotted_address(best_gateway), best_interface));
}

CommandResult LinuxNetworkToolsRunner::mac_address(const std::string& interface) const {
  std::string address;
  if (is_plain_interface_name(interface)) {
    std::ifstream file(tables_.sys_class_net / interface / "address");
    std::getline(file, address);
  }
  if (address.empty()) {
    return CommandResult::exited(1, fmt::format("Could not find hardware port or device named {}.\n", interface));
  }
  return CommandResult::exited(0, fmt::format("Ethernet Address: {} (Device: {})\n", address, interface));
}

}  // namespace vqx::process
