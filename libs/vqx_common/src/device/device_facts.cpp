#include "device/device_facts.h"
#include "device/system_info.h"

#include <bit>

#include "process/system_command_runner.h"

namespace vqx::device {

namespace {

constexpr std::size_t kFieldWidth = 16;

bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t character_count(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) count += is_continuation_byte(c) ? 0 : 1;
  return count;
}

}  // namespace

const std::string* DeviceFacts::fact(std::string_view name) const {
  const std::string* const fields[] = {&eol,      &endianness, &brand, &speed_max, &cores, &physical_cores,
                                       &mem_total, &platform,   &arch,  &id,        &addr};
  static_assert(std::size(fields) == kDeviceFactNames.size());
  for (std::size_t i = 0; i < kDeviceFactNames.size(); ++i) {
    if (kDeviceFactNames[i] == name) return fields[i];
  }
  return nullptr;
}

std::string id_field(std::string_view id) {
  if (id.size() > kFieldWidth) {
    // A cut inside a multi-byte character moves back to that character's start.
    std::size_t cut = kFieldWidth;
    while (cut > 0 && is_continuation_byte(id[cut])) --cut;
    id = id.substr(0, cut);
  }
  std::string field(id);
  const std::size_t characters = character_count(field);
  if (characters < kFieldWidth) field.append(kFieldWidth - characters, ' ');
  return field;
}

std::string addr_field(std::string_view mac) {
  std::string field(mac);
  if (field.size() < kFieldWidth) field.append(kFieldWidth - field.size(), '0');
  return field;
}

DeviceFactSources system_device_fact_sources(std::function<std::string()> device_id) {
  return {std::move(device_id), system_info(), process::system_command_runner(), list_link_addresses};
}

DeviceFacts gather_device_facts(const DeviceFactSources& sources) {
  DeviceFacts facts;
  facts.eol = "\n";
  facts.endianness = std::endian::native == std::endian::little ? "LE" : "BE";
  const auto processors = sources.system.get().processors();
  if (!processors.empty()) {
    facts.brand = processors.front().brand;
    facts.speed_max = std::to_string(processors.front().frequency_mhz);
  }
  facts.cores = std::to_string(processors.size());
  facts.physical_cores = std::to_string(sources.system.get().physical_core_count().value_or(1));
  // The memory figure comes from a reading that is never refreshed, so it is always zero.
  facts.mem_total = "0";
  facts.platform = "macos";
  facts.arch = "x86_64";
  facts.id = id_field(sources.device_id());
  facts.addr = addr_field(default_route_mac(sources.runner.get(), sources.link_addresses));
  return facts;
}

std::string os_release_version_id(std::string_view text) {
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.starts_with("VERSION_ID=")) continue;
    line.remove_prefix(11);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    if (line.size() >= 2 && (line.front() == '"' || line.front() == '\'') && line.back() == line.front()) {
      line = line.substr(1, line.size() - 2);
    }
    return std::string(line);
  }
  return {};
}

}  // namespace vqx::device
