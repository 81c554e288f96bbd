#include "hwcodec/hwcodec_store.h"

#include <mutex>

#include "config/atomic_file.h"
#include "config/paths.h"
#include "config/toml_write.h"
#include "log/log.h"

namespace quarn::hwcodec {
namespace {

constexpr const char* kSuffix = "_hwcodec";

// The cache and the flag each have their own lock; the cache is updated before the flag and
// read after it, so a reader that sees the flag finds a configuration.
struct State {
  std::mutex cache_mutex;
  std::optional<HwCodecConfig> cache;
  std::mutex flag_mutex;
  bool received = false;
};

State& state() {
  static State instance;
  return instance;
}

void log_config(const HwCodecConfig& config) {
  const auto log = vqx::log::get("quarn::common::hwcodec");
  VQX_INFO(log, "set hwcodec config");
  if (!log->should_log(spdlog::level::debug)) return;
  const auto codecs = [](const std::vector<CodecInfo>& list) {
    std::string text;
    for (const CodecInfo& info : list) {
      if (!text.empty()) text += ", ";
      text += "CodecInfo { name: \"" + info.name + "\", format: " +
              std::string(kCodecFormatNames.at(static_cast<std::size_t>(info.format))) +
              ", priority: " + std::to_string(info.priority) + ", hwdevice: " +
              std::string(kHwDeviceTypeNames.at(static_cast<std::size_t>(info.hwdevice))) + " }";
    }
    return "[" + text + "]";
  };
  VQX_DEBUG(log, "HwCodecConfig {{ signature: {}, ram_encode: {}, ram_decode: {} }}", config.signature,
            codecs(config.ram_encode), codecs(config.ram_decode));
}

}  // namespace

std::string hwcodec_file_document(const HwCodecConfig& config) {
  return "config = " + vqx::config::toml_multiline_string(pretty_hwcodec_json(config).value_or(std::string())) + "\n";
}

void set_hwcodec_config(std::string_view json) {
  const HwCodecConfig config = read_hwcodec_config(json).value_or(HwCodecConfig{});
  log_config(config);
  const auto path = vqx::config::config_file_path(kSuffix);
  if (auto failed = vqx::config::write_file_atomically(path, hwcodec_file_document(config))) {
    VQX_ERROR(vqx::log::get("vqx_common::config"), "Failed to store {} config: {}", kSuffix, failed->message());
  }
  {
    std::lock_guard lock(state().cache_mutex);
    state().cache = config;
  }
  std::lock_guard lock(state().flag_mutex);
  state().received = true;
}

std::optional<HwCodecConfig> get_hwcodec_config() {
  if (!hwcodec_config_ready()) return std::nullopt;
  std::lock_guard lock(state().cache_mutex);
  return state().cache;
}

bool hwcodec_config_ready() {
  std::lock_guard lock(state().flag_mutex);
  return state().received;
}

void reset_hwcodec_config_for_tests() {
  {
    std::lock_guard lock(state().cache_mutex);
    state().cache.reset();
  }
  std::lock_guard lock(state().flag_mutex);
  state().received = false;
}

}  // namespace quarn::hwcodec
