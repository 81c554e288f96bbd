#include <sys/sysctl.h>
#include <sys/types.h>

#include <cstdint>
#include <string>

#include "base/utf8.h"
#include "device/system_info.h"

namespace vqx::device {

namespace {

template <typename Number>
std::optional<Number> sysctl_number(const char* name) {
  Number value{};
  std::size_t size = sizeof value;
  if (::sysctlbyname(name, &value, &size, nullptr, 0) != 0 || size != sizeof value) return std::nullopt;
  return value;
}

std::string sysctl_text(const char* name) {
  std::size_t size = 0;
  if (::sysctlbyname(name, nullptr, &size, nullptr, 0) != 0 || size == 0) return {};
  std::string text(size, '\0');
  if (::sysctlbyname(name, text.data(), &size, nullptr, 0) != 0) return {};
  text.resize(text.find('\0') == std::string::npos ? size : text.find('\0'));
  return text;
}

class MacSystemInfo final : public SystemInfo {
 public:
  std::vector<ProcessorInfo> processors() const override {
    const auto count = sysctl_number<std::int32_t>("hw.logicalcpu").value_or(0);
    const ProcessorInfo each{sysctl_text("machdep.cpu.brand_string"),
                             sysctl_number<std::uint64_t>("hw.cpufrequency").value_or(0) / 1'000'000};
    return std::vector<ProcessorInfo>(count > 0 ? static_cast<std::size_t>(count) : 0, each);
  }
  std::optional<std::uint64_t> physical_core_count() const override {
    const auto cores = sysctl_number<std::int32_t>("hw.physicalcpu");
    if (!cores || *cores < 0) return std::nullopt;
    return static_cast<std::uint64_t>(*cores);
  }
  std::string os_product_version() const override {
    std::string version = sysctl_text("kern.osproductversion");
    return is_valid_utf8(version) ? version : std::string();
  }
};

}  // namespace

const SystemInfo& system_info() {
  static const MacSystemInfo info;
  return info;
}

}  // namespace vqx::device
