#include "hwcodec/hwcodec_config.h"

#include <set>

#include <nlohmann/json.hpp>

namespace quarn::hwcodec {
namespace {

using Json = nlohmann::json;

template <class Enum, std::size_t N>
std::optional<Enum> enum_named(const std::array<std::string_view, N>& names, const Json& value) {
  if (!value.is_string()) return std::nullopt;
  const auto& text = value.get_ref<const std::string&>();
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == text) return static_cast<Enum>(i);
  }
  return std::nullopt;
}

// Reports a key given twice in the configuration object or in a codec object (objects inside
// skipped values are not looked at).
class RepeatedKeys {
 public:
  bool operator()(int depth, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
        frames_.push_back({true, checked(depth), {}, {}});
        break;
      case Json::parse_event_t::array_start:
        frames_.push_back({false, false, {}, parent_key()});
        break;
      case Json::parse_event_t::key:
        if (!frames_.empty() && frames_.back().checked) {
          const std::string& key = parsed.get_ref<const std::string&>();
          if (!frames_.back().keys.insert(key).second) repeated_ = true;
          frames_.back().last_key = key;
        } else if (!frames_.empty()) {
          frames_.back().last_key = parsed.get_ref<const std::string&>();
        }
        break;
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        if (!frames_.empty()) frames_.pop_back();
        break;
      case Json::parse_event_t::value:
        break;
    }
    return true;
  }
  bool repeated() const { return repeated_; }

 private:
  struct Frame {
    bool object;
    bool checked;
    std::set<std::string> keys;
    std::string last_key;  // of an object: its key being read; of an array: its own key
  };
  std::string parent_key() const { return frames_.empty() ? std::string() : frames_.back().last_key; }
  // The configuration object itself, or a codec object directly inside one of its lists.
  bool checked(int depth) const {
    if (depth == 0 && frames_.empty()) return true;
    if (frames_.size() != 2 || frames_.back().object) return false;
    const std::string& list = frames_.back().last_key;
    return list == "ram_encode" || list == "ram_decode";
  }

  std::vector<Frame> frames_;
  bool repeated_ = false;
};

std::optional<CodecInfo> read_codec_info(const Json& object) {
  if (!object.is_object()) return std::nullopt;
  const auto name = object.find("name");
  const auto format = object.find("format");
  const auto priority = object.find("priority");
  const auto hwdevice = object.find("hwdevice");
  if (name == object.end() || format == object.end() || priority == object.end() || hwdevice == object.end()) {
    return std::nullopt;
  }
  CodecInfo info;
  if (!name->is_string()) return std::nullopt;
  info.name = name->get<std::string>();
  const auto codec_format = enum_named<CodecFormat>(kCodecFormatNames, *format);
  const auto device = enum_named<HwDeviceType>(kHwDeviceTypeNames, *hwdevice);
  if (!codec_format || !device) return std::nullopt;
  info.format = *codec_format;
  info.hwdevice = *device;
  if (priority->is_number_unsigned()) {
    if (priority->get<std::uint64_t>() > 2147483647u) return std::nullopt;
    info.priority = static_cast<std::int32_t>(priority->get<std::uint64_t>());
  } else if (priority->is_number_integer()) {
    if (priority->get<std::int64_t>() < -2147483648LL) return std::nullopt;
    info.priority = static_cast<std::int32_t>(priority->get<std::int64_t>());
  } else {
    return std::nullopt;
  }
  return info;
}

std::optional<std::vector<CodecInfo>> read_codec_list(const Json& list) {
  if (!list.is_array()) return std::nullopt;
  std::vector<CodecInfo> codecs;
  for (const Json& entry : list) {
    auto info = read_codec_info(entry);
    if (!info) return std::nullopt;
    codecs.push_back(std::move(*info));
  }
  return codecs;
}

nlohmann::ordered_json codec_list_json(const std::vector<CodecInfo>& codecs) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const CodecInfo& info : codecs) {
    nlohmann::ordered_json entry;
    entry["name"] = info.name;
    entry["format"] = kCodecFormatNames.at(static_cast<std::size_t>(info.format));
    entry["priority"] = info.priority;
    entry["hwdevice"] = kHwDeviceTypeNames.at(static_cast<std::size_t>(info.hwdevice));
    list.push_back(std::move(entry));
  }
  return list;
}

std::optional<std::string> write_json(const HwCodecConfig& config, int indent) {
  nlohmann::ordered_json object;
  object["signature"] = config.signature;
  object["ram_encode"] = codec_list_json(config.ram_encode);
  object["ram_decode"] = codec_list_json(config.ram_decode);
  try {
    return object.dump(indent);
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

}  // namespace

std::optional<HwCodecConfig> read_hwcodec_config(std::string_view json) {
  RepeatedKeys repeated;
  Json document;
  try {
    document = Json::parse(json.begin(), json.end(), std::ref(repeated));
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
  if (repeated.repeated() || !document.is_object()) return std::nullopt;
  HwCodecConfig config;
  if (const auto signature = document.find("signature"); signature != document.end()) {
    if (!signature->is_number_unsigned()) return std::nullopt;
    config.signature = signature->get<std::uint64_t>();
  }
  for (auto [key, list] : {std::pair{"ram_encode", &config.ram_encode}, std::pair{"ram_decode", &config.ram_decode}}) {
    const auto found = document.find(key);
    if (found == document.end()) continue;
    auto codecs = read_codec_list(*found);
    if (!codecs) return std::nullopt;
    *list = std::move(*codecs);
  }
  return config;
}

std::optional<std::string> compact_hwcodec_json(const HwCodecConfig& config) { return write_json(config, -1); }

std::optional<std::string> pretty_hwcodec_json(const HwCodecConfig& config) { return write_json(config, 2); }

}  // namespace quarn::hwcodec
