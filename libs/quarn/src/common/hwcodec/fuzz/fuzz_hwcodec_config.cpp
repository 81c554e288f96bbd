// Reads the hardware-codec configuration from arbitrary text, as the probe's file or a child's
// answer may hold it. A configuration that reads must write both JSON layouts, and each must
// read back to the same configuration.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "hwcodec/hwcodec_config.h"

namespace {

using quarn::hwcodec::HwCodecConfig;

void expect_round_trip(const HwCodecConfig& config, const std::optional<std::string>& text) {
  // None only for a name that is not UTF-8, which the reader never yields.
  if (!text) std::abort();
  const auto again = quarn::hwcodec::read_hwcodec_config(*text);
  if (!again || !(*again == config)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto config = quarn::hwcodec::read_hwcodec_config(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!config) return 0;
  expect_round_trip(*config, quarn::hwcodec::compact_hwcodec_json(*config));
  expect_round_trip(*config, quarn::hwcodec::pretty_hwcodec_json(*config));
  return 0;
}
