#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The hardware-codec configuration: the encoders and decoders a probe found on this machine,
// and its JSON forms.
namespace quarn::hwcodec {

// The video formats, in their JSON names.
enum class CodecFormat : std::int32_t { H264, H265, VP8, VP9, AV1 };
inline constexpr std::array<std::string_view, 5> kCodecFormatNames = {"H264", "H265", "VP8", "VP9", "AV1"};

// FFmpeg's hardware device types, in their JSON names.
enum class HwDeviceType : std::int32_t {
  None, Vdpau, Cuda, Vaapi, Dxva2, Qsv, VideoToolbox, D3d11va, Drm, OpenCl, MediaCodec, Vulkan
};
inline constexpr std::array<std::string_view, 12> kHwDeviceTypeNames = {
    "AV_HWDEVICE_TYPE_NONE",         "AV_HWDEVICE_TYPE_VDPAU",   "AV_HWDEVICE_TYPE_CUDA",
    "AV_HWDEVICE_TYPE_VAAPI",        "AV_HWDEVICE_TYPE_DXVA2",   "AV_HWDEVICE_TYPE_QSV",
    "AV_HWDEVICE_TYPE_VIDEOTOOLBOX", "AV_HWDEVICE_TYPE_D3D11VA", "AV_HWDEVICE_TYPE_DRM",
    "AV_HWDEVICE_TYPE_OPENCL",       "AV_HWDEVICE_TYPE_MEDIACODEC", "AV_HWDEVICE_TYPE_VULKAN"};

struct CodecInfo {
  std::string name;
  std::optional<std::string> mc_name;  // never read from JSON nor written to it
  CodecFormat format = CodecFormat::H264;
  std::int32_t priority = 0;
  HwDeviceType hwdevice = HwDeviceType::None;

  bool operator==(const CodecInfo&) const = default;
};

struct HwCodecConfig {
  std::uint64_t signature = 0;  // carried unchanged, never interpreted
  std::vector<CodecInfo> ram_encode;
  std::vector<CodecInfo> ram_decode;

  bool operator==(const HwCodecConfig&) const = default;
};

// The configuration in a JSON text, read strictly: one object whose "signature", "ram_encode"
// and "ram_decode" may each be missing; a repeated key, a value of the wrong type or range, a
// codec without one of its four keys or with an unknown name, or trailing text refuses the
// whole text (none). Other keys are skipped.
std::optional<HwCodecConfig> read_hwcodec_config(std::string_view json);

// The JSON text with the keys in declared order ("mc_name" never written): without any white
// space, or pretty (two blanks per level, as the configuration file holds it). None when a text
// of the configuration is not UTF-8.
std::optional<std::string> compact_hwcodec_json(const HwCodecConfig& config);
std::optional<std::string> pretty_hwcodec_json(const HwCodecConfig& config);

}  // namespace quarn::hwcodec
