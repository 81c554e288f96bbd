#include "ipc/channel/dispatcher/hwcodec_json.h"

#include <array>
#include <string_view>

#include "ipc/json/writer.h"

namespace marovane::ipc {
namespace {

constexpr std::array<std::string_view, 5> kFormats = {"H264", "H265", "VP8", "VP9", "AV1"};
constexpr std::array<std::string_view, 12> kDevices = {
    "AV_HWDEVICE_TYPE_NONE",  "AV_HWDEVICE_TYPE_VDPAU",        "AV_HWDEVICE_TYPE_CUDA",
    "AV_HWDEVICE_TYPE_VAAPI", "AV_HWDEVICE_TYPE_DXVA2",        "AV_HWDEVICE_TYPE_QSV",
    "AV_HWDEVICE_TYPE_VIDEOTOOLBOX", "AV_HWDEVICE_TYPE_D3D11VA", "AV_HWDEVICE_TYPE_DRM",
    "AV_HWDEVICE_TYPE_OPENCL", "AV_HWDEVICE_TYPE_MEDIACODEC",  "AV_HWDEVICE_TYPE_VULKAN"};

template <std::size_t N>
const std::string_view* name_of(const std::array<std::string_view, N>& names, std::int32_t value) {
  if (value < 0 || static_cast<std::size_t>(value) >= N) return nullptr;
  return &names[static_cast<std::size_t>(value)];
}

// False when a value has no name.
bool write_codec_info_list(json::Writer& writer, const std::vector<CodecInfo>& list) {
  writer.begin_array();
  for (const CodecInfo& info : list) {
    const auto* format = name_of(kFormats, info.format);
    const auto* device = name_of(kDevices, info.hwdevice);
    if (format == nullptr || device == nullptr) return false;
    writer.begin_object();
    writer.key("name");
    writer.string(info.name);
    writer.key("format");
    writer.string(*format);
    writer.key("priority");
    writer.integer(info.priority);
    writer.key("hwdevice");
    writer.string(*device);
    writer.end_object();
  }
  writer.end_array();
  return true;
}

}  // namespace

vqx::Result<std::string, std::string> hwcodec_config_to_json(const HwCodecConfig& config) {
  using Outcome = vqx::Result<std::string, std::string>;
  json::Writer writer;
  writer.begin_object();
  writer.key("signature");
  writer.unsigned_integer(config.signature);
  writer.key("ram_encode");
  if (!write_codec_info_list(writer, config.ram_encode)) return Outcome::failure("unknown codec format or device");
  writer.key("ram_decode");
  if (!write_codec_info_list(writer, config.ram_decode)) return Outcome::failure("unknown codec format or device");
  writer.end_object();
  return Outcome::success(writer.take());
}

}  // namespace marovane::ipc
