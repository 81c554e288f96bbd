#include <fstream>
#include <sstream>
#include <string>

#include "device/cpuinfo_linux.h"
#include "device/system_info.h"

namespace vqx::device {

namespace {

std::string read_cpuinfo() {
  std::ifstream file("/proc/cpuinfo");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class LinuxSystemInfo final : public SystemInfo {
 public:
  std::vector<ProcessorInfo> processors() const override { return processors_from_cpuinfo(read_cpuinfo()); }
  std::optional<std::uint64_t> physical_core_count() const override {
    return physical_cores_from_cpuinfo(read_cpuinfo());
  }
};

}  // namespace

const SystemInfo& system_info() {
  static const LinuxSystemInfo info;
  return info;
}

}  // namespace vqx::device
