#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "device/link_addresses.h"
#include "process/command_runner.h"

namespace vqx::device {

using LinkAddressLister = std::function<std::optional<std::vector<LinkAddress>>()>;

// The hardware address of the interface that carries the default route, as twelve hex
// digits without separators, or empty when none is found. Asks `route -n get default` for
// the interface and `networksetup -getmacaddress` for its address (letters as printed);
// when that fails, the first non-zero six-byte link-layer address of the interface list,
// in upper case.
std::string default_route_mac(const process::CommandRunner& runner, const LinkAddressLister& link_addresses);

// The same with this machine's commands and interface list.
std::string default_route_mac();

}  // namespace vqx::device
