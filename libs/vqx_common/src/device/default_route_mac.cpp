#include "device/default_route_mac.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <sstream>
#include <string_view>

#include <fmt/format.h>

#include "base/utf8.h"
#include "process/system_command_runner.h"
#include "process/tool_paths.h"

namespace vqx::device {

namespace {

using process::CommandResult;
using process::Tool;

// A command's standard output as text, or none when it never ran to an end or is not UTF-8.
// Its exit status does not matter: route prints what it knows either way.
std::optional<std::string> output_text(const CommandResult& result) {
  if (result.status == CommandResult::Status::FailedToStart || result.status == CommandResult::Status::TimedOut) {
    return std::nullopt;
  }
  if (!vqx::is_valid_utf8(result.out)) return std::nullopt;
  return result.out;
}

// The last word of the first line that mentions "interface" ("  interface: en0" gives en0).
std::optional<std::string> interface_from_route_output(const std::string& text) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("interface") == std::string::npos) continue;
    std::istringstream words(line);
    std::string last;
    for (std::string word; words >> word;) last = word;
    return last;
  }
  return std::nullopt;
}

bool is_colon_mac(std::string_view text) {
  if (text.size() != 17) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool ok = i % 3 == 2 ? text[i] == ':' : std::isxdigit(static_cast<unsigned char>(text[i])) != 0;
    if (!ok) return false;
  }
  return true;
}

std::optional<std::string> mac_from_networksetup_output(const std::string& text) {
  static const std::regex pattern(
      "([0-9A-Fa-f]{2}:[0-9A-Fa-f]{2}:[0-9A-Fa-f]{2}:[0-9A-Fa-f]{2}:[0-9A-Fa-f]{2}:[0-9A-Fa-f]{2})",
      std::regex::ECMAScript | std::regex::icase);
  std::smatch match;
  if (!std::regex_search(text, match, pattern)) return std::nullopt;
  std::string mac = match[1];
  if (!is_colon_mac(mac) || mac.empty()) return std::nullopt;
  return mac;
}

std::optional<std::string> mac_from_commands(const process::CommandRunner& runner) {
  const auto route = output_text(runner.run(process::tool_command(Tool::Route, {"-n", "get", "default"})));
  if (!route) return std::nullopt;
  const auto interface = interface_from_route_output(*route);
  if (!interface) return std::nullopt;
  const auto setup = output_text(runner.run(process::tool_command(Tool::NetworkSetup, {"-getmacaddress", *interface})));
  if (!setup) return std::nullopt;
  return mac_from_networksetup_output(*setup);
}

std::string mac_from_interface_list(const LinkAddressLister& link_addresses) {
  const auto addresses = link_addresses();
  if (!addresses) return {};
  for (const auto& address : *addresses) {
    if (address.size() != 6 || std::all_of(address.begin(), address.end(), [](std::uint8_t b) { return b == 0; })) {
      continue;
    }
    return fmt::format("{:02X}:{:02X}:{:02X}:{:02X}:{:02X}:{:02X}", address[0], address[1], address[2], address[3],
                       address[4], address[5]);
  }
  return {};
}

}  // namespace

std::string default_route_mac(const process::CommandRunner& runner, const LinkAddressLister& link_addresses) {
  std::string mac = mac_from_commands(runner).value_or("");
  if (mac.empty()) mac = mac_from_interface_list(link_addresses);
  mac.erase(std::remove(mac.begin(), mac.end(), ':'), mac.end());
  return mac;
}

std::string default_route_mac() { return default_route_mac(process::system_command_runner(), list_link_addresses); }

}  // namespace vqx::device
