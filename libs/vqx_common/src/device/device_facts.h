#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "device/default_route_mac.h"
#include "device/system_info.h"
#include "process/command_runner.h"

namespace vqx::device {

// Eleven short texts that describe this machine, in the order the fingerprint uses them.
struct DeviceFacts {
  std::string eol;             // "\n"
  std::string endianness;      // "LE"
  std::string brand;           // first processor's brand, empty without processors
  std::string speed_max;       // first processor's megahertz, empty without processors
  std::string cores;           // logical processors
  std::string physical_cores;  // "1" when unknown
  std::string mem_total;       // always "0"
  std::string platform;        // "macos"
  std::string arch;            // "x86_64"
  std::string id;              // device ID in a 16-character field
  std::string addr;            // default-route MAC in a 16-digit field

  // The fact of that name; none for any other name.
  const std::string* fact(std::string_view name) const;
};

inline constexpr std::array<std::string_view, 11> kDeviceFactNames = {
    "eol", "endianness", "brand", "speed_max", "cores", "physical_cores", "mem_total", "platform", "arch", "id", "addr"};

struct DeviceFactSources {
  std::function<std::string()> device_id;
  std::reference_wrapper<const SystemInfo> system;
  std::reference_wrapper<const process::CommandRunner> runner;
  LinkAddressLister link_addresses;
};

// This machine's sources: the given device ID (the configuration keeps it), the system's
// processor facts, its route commands and its interface list.
DeviceFactSources system_device_fact_sources(std::function<std::string()> device_id);

// Collects all eleven facts; never fails, every source has a fallback.
DeviceFacts gather_device_facts(const DeviceFactSources& sources);

// The ID cut to 16 bytes (back to a whole character) and padded with spaces to 16 characters.
std::string id_field(std::string_view id);
// The MAC digits padded with '0' to 16 characters.
std::string addr_field(std::string_view mac);

}  // namespace vqx::device
