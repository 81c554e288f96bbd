#include <fstream>
#include <sstream>
#include <string>

#include "base/utf8.h"
#include "device/cpuinfo_linux.h"
#include "device/system_info.h"

namespace vqx::device {

namespace {

std::string read_text_file(const char* path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string read_cpuinfo() { return read_text_file("/proc/cpuinfo"); }

class LinuxSystemInfo final : public SystemInfo {
 public:
  std::vector<ProcessorInfo> processors() const override { return processors_from_cpuinfo(read_cpuinfo()); }
  std::optional<std::uint64_t> physical_core_count() const override {
    return physical_cores_from_cpuinfo(read_cpuinfo());
  }
  std::string os_product_version() const override {
    std::string text = read_text_file("/etc/os-release");
    if (text.empty()) text = read_text_file("/usr/lib/os-release");
    std::string version = os_release_version_id(text);
    return is_valid_utf8(version) ? version : std::string();
  }
};

}  // namespace

const SystemInfo& system_info() {
  static const LinuxSystemInfo info;
  return info;
}

}  // namespace vqx::device
