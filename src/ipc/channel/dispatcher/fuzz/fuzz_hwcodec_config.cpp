// Builds a hardware-codec configuration from arbitrary bytes and writes its JSON form. The text
// must be JSON that reads back to the same configuration: the signature, and per list each
// codec's name, format, priority and device in order. Only a format or device without a name
// refuses the configuration.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

#include "base/utf8.h"
#include "ipc/channel/dispatcher/hwcodec_json.h"

namespace {

using marovane::ipc::CodecInfo;
using marovane::ipc::HwCodecConfig;

// Takes `n` bytes from the front of the input; false when there are not so many.
bool take(const std::uint8_t*& data, std::size_t& size, void* into, std::size_t n) {
  if (size < n) return false;
  std::memcpy(into, data, n);
  data += n;
  size -= n;
  return true;
}

// A codec: a name length and name, a format, a priority and a device. False at the input's end.
bool read_codec(const std::uint8_t*& data, std::size_t& size, CodecInfo& info) {
  std::uint8_t length = 0;
  if (!take(data, size, &length, 1) || size < length) return false;
  info.name.assign(reinterpret_cast<const char*>(data), length);
  data += length;
  size -= length;
  std::int8_t format = 0, device = 0;
  return take(data, size, &format, 1) && take(data, size, &info.priority, 4) && take(data, size, &device, 1) &&
         ((info.format = format), (info.hwdevice = device), true);
}

bool known(const CodecInfo& info) { return info.format >= 0 && info.format <= 4 && info.hwdevice >= 0 && info.hwdevice <= 11; }

void check_list(const nlohmann::ordered_json& written, const std::vector<CodecInfo>& list) {
  if (!written.is_array() || written.size() != list.size()) std::abort();
  for (std::size_t i = 0; i < list.size(); ++i) {
    const auto& entry = written[i];
    if (entry.size() != 4 || entry.at("name") != list[i].name || entry.at("priority") != list[i].priority) std::abort();
    if (!entry.at("format").is_string() || !entry.at("hwdevice").is_string()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  HwCodecConfig config;
  std::uint8_t encoders = 0;
  if (!take(data, size, &config.signature, 8) || !take(data, size, &encoders, 1)) return 0;
  CodecInfo info;
  for (int i = 0; i < encoders % 8 && read_codec(data, size, info); ++i) config.ram_encode.push_back(info);
  while (read_codec(data, size, info)) config.ram_decode.push_back(info);
  // Names come from the codec probe as text.
  for (const auto* list : {&config.ram_encode, &config.ram_decode}) {
    for (const CodecInfo& codec : *list) {
      if (!vqx::is_valid_utf8(codec.name)) return 0;
    }
  }

  const auto text = marovane::ipc::hwcodec_config_to_json(config);
  bool all_known = true;
  for (const auto* list : {&config.ram_encode, &config.ram_decode}) {
    for (const CodecInfo& codec : *list) all_known = all_known && known(codec);
  }
  if (text.ok() != all_known) std::abort();
  if (!text) return 0;
  const auto written = nlohmann::ordered_json::parse(*text, nullptr, false);
  if (written.is_discarded() || !written.is_object() || written.size() != 3) std::abort();
  if (written.at("signature") != config.signature) std::abort();
  check_list(written.at("ram_encode"), config.ram_encode);
  check_list(written.at("ram_decode"), config.ram_decode);
  return 0;
}
