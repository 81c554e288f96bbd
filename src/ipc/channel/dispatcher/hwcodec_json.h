#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"

// The hardware-codec configuration as the codec probe records it, and the JSON text the
// dispatcher answers with.
namespace marovane::ipc {

struct CodecInfo {
  std::string name;
  std::string mc_name;       // not part of the reply
  std::int32_t format = 0;   // 0 H264, 1 H265, 2 VP8, 3 VP9, 4 AV1
  std::int32_t priority = 0;
  std::int32_t hwdevice = 0;  // FFmpeg's hardware device types, 0 NONE to 11 VULKAN
  bool operator==(const CodecInfo&) const = default;
};

struct HwCodecConfig {
  std::uint64_t signature = 0;
  std::vector<CodecInfo> ram_encode;
  std::vector<CodecInfo> ram_decode;
  bool operator==(const HwCodecConfig&) const = default;
};

// Compact JSON with fields in declared order and formats and devices by name; an error when a
// format or device number has no name.
vqx::Result<std::string, std::string> hwcodec_config_to_json(const HwCodecConfig& config);

}  // namespace marovane::ipc
