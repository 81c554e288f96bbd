#include "config/machine_id.h"

#include <algorithm>
#include <cstdint>

#include "config/id_source.h"
#include "config/settings_map.h"
#include "log/log.h"

namespace vqx::config {
namespace {

constexpr std::size_t kMacLength = 6;

bool is_usable_mac(const device::LinkAddress& address) {
  return address.size() == kMacLength &&
         std::any_of(address.begin(), address.end(), [](std::uint8_t byte) { return byte != 0; });
}

}  // namespace

std::optional<std::string> generate_id() {
  const auto addresses = id_source()->link_addresses();
  if (!addresses) return std::nullopt;
  const auto mac = std::find_if(addresses->begin(), addresses->end(), is_usable_mac);
  if (mac == addresses->end()) return std::nullopt;
  const auto& m = *mac;
  const std::uint32_t number = (std::uint32_t{m[2] & 0x1Fu} << 24) | (std::uint32_t{m[3]} << 16) |
                               (std::uint32_t{m[4]} << 8) | std::uint32_t{m[5]};
  vqx::log::get("vqx_common::config")->info("Generated id {}", number);
  return std::to_string(number);
}

std::optional<std::string> make_id() {
  if (builtin_settings().get("allow-hostname-as-id") != "Y") return generate_id();
  auto name = id_source()->host_name();
  if (name) {
    std::string id = std::move(name).value();
    std::replace(id.begin(), id.end(), ' ', '-');
    return id;
  }
  vqx::log::get("vqx_common::config")
      ->warn("Failed to get hostname, \"{}\", fallback to auto id", name.error());
  return generate_id();
}

}  // namespace vqx::config
