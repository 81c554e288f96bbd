#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hwcodec/hwcodec_config.h"

// What the probe child asks the machine's video acceleration: the first device's driver and
// which of our formats it encodes and decodes, and the configuration made of that.
namespace quarn::hwcodec {

// One entry point of the device for a format: an encoder or a decoder.
struct CodecEntrypoint {
  CodecFormat format = CodecFormat::H264;
  bool encoder = false;
  bool operator==(const CodecEntrypoint&) const = default;
};

struct ProbedDevice {
  std::string vendor;  // the driver's vendor text
  std::vector<CodecEntrypoint> entrypoints;
};

class HwCodecProbe {
 public:
  virtual ~HwCodecProbe() = default;
  // The first device; none when the machine has none (or it does not answer).
  virtual std::optional<ProbedDevice> first_device() const = 0;
};

// VA-API on the first render node (the Linux build).
const HwCodecProbe& system_hwcodec_probe();

// FNV-1a, 64 bits.
std::uint64_t fnv1a_64(std::string_view text);

// The configuration of what `probe` finds: one encoder per encode and one decoder per decode
// entry point of each format, on VA-API devices with priority 0, signed with FNV-1a of the
// driver's vendor text; without a device the default configuration.
HwCodecConfig probe_hwcodec_config(const HwCodecProbe& probe);

}  // namespace quarn::hwcodec
