// VA-API on the first DRM render node (/dev/dri/renderD128 and up).
#include <fcntl.h>
#include <unistd.h>
#include <va/va.h>
#include <va/va_drm.h>

#include <filesystem>
#include <string>

#include "hwcodec/hwcodec_probe.h"

namespace quarn::hwcodec {
namespace {

std::optional<std::filesystem::path> first_render_node() {
  std::error_code error;
  std::optional<std::filesystem::path> first;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with("renderD")) continue;
    if (!first || name < first->filename().string()) first = entry.path();
  }
  return first;
}

std::optional<CodecFormat> format_of(VAProfile profile) {
  switch (profile) {
    case VAProfileH264ConstrainedBaseline:
    case VAProfileH264Main:
    case VAProfileH264High:
      return CodecFormat::H264;
    case VAProfileHEVCMain:
    case VAProfileHEVCMain10:
      return CodecFormat::H265;
    case VAProfileVP8Version0_3:
      return CodecFormat::VP8;
    case VAProfileVP9Profile0:
    case VAProfileVP9Profile2:
      return CodecFormat::VP9;
    case VAProfileAV1Profile0:
      return CodecFormat::AV1;
    default:
      return std::nullopt;
  }
}

bool is_encode(VAEntrypoint entrypoint) {
  return entrypoint == VAEntrypointEncSlice || entrypoint == VAEntrypointEncSliceLP ||
         entrypoint == VAEntrypointEncPicture;
}

class VaapiProbe final : public HwCodecProbe {
 public:
  std::optional<ProbedDevice> first_device() const override {
    const auto node = first_render_node();
    if (!node) return std::nullopt;
    const int fd = ::open(node->c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<ProbedDevice> device;
    VADisplay display = vaGetDisplayDRM(fd);
    int major = 0;
    int minor = 0;
    if (display != nullptr && vaInitialize(display, &major, &minor) == VA_STATUS_SUCCESS) {
      device = query(display);
      vaTerminate(display);
    }
    ::close(fd);
    return device;
  }

 private:
  static ProbedDevice query(VADisplay display) {
    ProbedDevice device;
    if (const char* vendor = vaQueryVendorString(display)) device.vendor = vendor;
    std::vector<VAProfile> profiles(static_cast<std::size_t>(vaMaxNumProfiles(display)));
    int profile_count = 0;
    if (vaQueryConfigProfiles(display, profiles.data(), &profile_count) != VA_STATUS_SUCCESS) return device;
    std::vector<VAEntrypoint> entrypoints(static_cast<std::size_t>(vaMaxNumEntrypoints(display)));
    for (int p = 0; p < profile_count; ++p) {
      const auto format = format_of(profiles[static_cast<std::size_t>(p)]);
      if (!format) continue;
      int count = 0;
      if (vaQueryConfigEntrypoints(display, profiles[static_cast<std::size_t>(p)], entrypoints.data(), &count) !=
          VA_STATUS_SUCCESS) {
        continue;
      }
      for (int e = 0; e < count; ++e) {
        const VAEntrypoint entrypoint = entrypoints[static_cast<std::size_t>(e)];
        if (entrypoint == VAEntrypointVLD || is_encode(entrypoint)) {
          device.entrypoints.push_back({*format, is_encode(entrypoint)});
        }
      }
    }
    return device;
  }
};

}  // namespace

const HwCodecProbe& system_hwcodec_probe() {
  static const VaapiProbe probe;
  return probe;
}

}  // namespace quarn::hwcodec
