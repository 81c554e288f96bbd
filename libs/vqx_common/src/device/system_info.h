#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vqx::device {

struct ProcessorInfo {
  std::string brand;
  std::uint64_t frequency_mhz = 0;
};

// The processor facts of this machine.
class SystemInfo {
 public:
  virtual ~SystemInfo() = default;
  // One entry per logical processor, in the system's order.
  virtual std::vector<ProcessorInfo> processors() const = 0;
  // The number of physical cores ("hw.physicalcpu"); none when the query fails.
  virtual std::optional<std::uint64_t> physical_core_count() const = 0;
  // The operating system's product version ("kern.osproductversion" on macOS, VERSION_ID of
  // os-release elsewhere); empty when it cannot be read or is not valid UTF-8.
  virtual std::string os_product_version() const = 0;
};

// VERSION_ID of an os-release text, its quotes removed; empty without one.
std::string os_release_version_id(std::string_view text);

// The platform's implementation, chosen by the build.
const SystemInfo& system_info();

}  // namespace vqx::device
