#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "device/system_info.h"

namespace vqx::device {

// Readers of /proc/cpuinfo, one block per logical processor.
std::vector<ProcessorInfo> processors_from_cpuinfo(std::string_view text);
// Distinct (physical id, core id) pairs; none when a processor lacks them.
std::optional<std::uint64_t> physical_cores_from_cpuinfo(std::string_view text);

}  // namespace vqx::device
