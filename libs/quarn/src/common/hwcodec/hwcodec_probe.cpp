#include "hwcodec/hwcodec_probe.h"

#include <algorithm>

namespace quarn::hwcodec {
namespace {

// The names FFmpeg gives its VA-API encoders, and its decoders of the same formats.
constexpr std::array<std::string_view, 5> kEncoderNames = {"h264_vaapi", "hevc_vaapi", "vp8_vaapi", "vp9_vaapi",
                                                           "av1_vaapi"};
constexpr std::array<std::string_view, 5> kDecoderNames = {"h264", "hevc", "vp8", "vp9", "av1"};

}  // namespace

std::uint64_t fnv1a_64(std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

HwCodecConfig probe_hwcodec_config(const HwCodecProbe& probe) {
  const auto device = probe.first_device();
  if (!device) return HwCodecConfig{};
  HwCodecConfig config;
  config.signature = fnv1a_64(device->vendor);
  std::vector<CodecEntrypoint> seen;
  for (const CodecEntrypoint& entrypoint : device->entrypoints) {
    // Several profiles of one format share its encoder and its decoder.
    if (std::find(seen.begin(), seen.end(), entrypoint) != seen.end()) continue;
    seen.push_back(entrypoint);
    const auto index = static_cast<std::size_t>(entrypoint.format);
    CodecInfo info;
    info.name = std::string(entrypoint.encoder ? kEncoderNames.at(index) : kDecoderNames.at(index));
    info.format = entrypoint.format;
    info.priority = 0;
    info.hwdevice = HwDeviceType::Vaapi;
    (entrypoint.encoder ? config.ram_encode : config.ram_decode).push_back(std::move(info));
  }
  return config;
}

}  // namespace quarn::hwcodec
