// What the settings pages read of this machine and this build besides the options: the unlock
// PIN, the device key's fingerprint, the licence, the hardware codecs the probe recorded, the
// privacy-mode implementations, the wallpaper, the Wayland restore token, the sound inputs, the
// account's avatar, the administrator prompt and the time of the last remote mouse input.

#include <sodium.h>

#include <chrono>
#include <cstdio>
#include <string>

#include <toml++/toml.h>

#include "behaviours/core_runtime.h"
#include "behaviours/define.h"
#include "behaviours/test_configuration.h"
#include "config/builtin_switches.h"
#include "config/config.h"
#include "config/key_pair.h"
#include "config/local/local_config.h"
#include "config/option_key_names.h"
#include "config/paths.h"
#include "config/toml_read.h"
#include "hwcodec/hwcodec_config.h"
#include "log/log.h"

namespace marovane::standin {

namespace {

using vqx::config::Config;
using vqx::config::LocalConfig;

// The core's rules for an unlock PIN; "" removes the PIN.
constexpr std::size_t kMinPinLength = 4;
constexpr std::size_t kMaxPinLength = 128;
constexpr const char* kPinTooShort = "The PIN must be at least 4 characters long.";
constexpr const char* kPinTooLong = "The PIN is too long.";
constexpr const char* kPinDisabled = "The unlock PIN is disabled in this build.";

constexpr const char* kWaylandTokenKey = "wayland-restore-token";

std::size_t characterCount(const std::string& utf8) {
  std::size_t count = 0;
  for (const unsigned char c : utf8) count += (c & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

std::string setUnlockPin(const std::string& pin) {
  if (vqx::config::is_unlock_pin_disabled()) return kPinDisabled;
  const std::size_t length = characterCount(pin);
  if (length > 0 && length < kMinPinLength) return kPinTooShort;
  if (length > kMaxPinLength) return kPinTooLong;
  Config::set_unlock_pin(pin);
  return {};
}

// The SHA-256 of the device's public key in hex, in groups of four.
std::string fingerprint() {
  const vqx::config::KeyPair pair = vqx::config::get_key_pair();
  if (pair.public_key.empty()) return {};
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, pair.public_key.data(), pair.public_key.size());
  std::string text;
  for (std::size_t i = 0; i < sizeof digest; ++i) {
    if (i > 0 && i % 2 == 0) text += ' ';
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", digest[i]);
    text += hex;
  }
  return text;
}

// The configuration the daemon's codec probe recorded in the "_hwcodec" file; none before a
// probe ran, or when the file cannot be read.
std::optional<quarn::hwcodec::HwCodecConfig> recordedHwcodec() {
  const auto path = vqx::config::config_file_path("_hwcodec");
  // Read as every configuration file is: bounded, regular files only, the parse guarded.
  const auto document = vqx::config::read_toml_file(path);
  if (!document) {
    if (!document.error().is_not_found()) {
      vqx::log::get("libmarovane")->error("Failed to read {}: {}", path.string(), document.error().message());
    }
    return std::nullopt;
  }
  const std::optional<std::string> json = (*document)["config"].value<std::string>();
  if (!json) return std::nullopt;
  return quarn::hwcodec::read_hwcodec_config(*json);
}

bool decodes(const quarn::hwcodec::HwCodecConfig& config, quarn::hwcodec::CodecFormat format) {
  for (const auto& codec : config.ram_decode) {
    if (codec.format == format) return true;
  }
  return false;
}

std::string privacyModeImpls() {
  Json list = Json::array();
  for (const auto& [key, label] : testConfiguration()->machine.privacyModeImpls) list.push_back({key, label});
  return list.dump();
}

std::string waylandRestoreToken(const std::string& key, const std::string& action) {
  if (key != kWaylandTokenKey) return "unknown key: " + key;
  if (action == "get") return LocalConfig::get_option(key);
  if (action == "clear") {
    LocalConfig::set_option(key, "");
    return {};
  }
  return "unknown action: " + action;
}

// A data URI or a web address loads as it is; a path is one on the account server.
std::string resolveAvatar(const std::string& avatar) {
  if (avatar.starts_with("data:image/") || avatar.starts_with("http://") || avatar.starts_with("https://")) {
    return avatar;
  }
  if (!avatar.starts_with('/')) return {};
  std::string server = Config::get_option(vqx::config::option_keys::kApiServer);
  while (server.ends_with('/')) server.pop_back();
  return server.empty() ? std::string() : server + avatar;
}

std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

void defineSettingsFacts() {
  define<Op::main_get_unlock_pin>([]() -> Json { return Config::get_unlock_pin(); });
  define<Op::main_set_unlock_pin>([](const auto& args) -> Json { return setUnlockPin(args.pin); });
  define<Op::main_get_fingerprint>([]() -> Json { return fingerprint(); });
  define<Op::main_get_license>([]() -> Json { return testConfiguration()->machine.license; });

  define<Op::main_has_hwcodec>([]() -> Json {
    const auto config = recordedHwcodec();
    return config.has_value() && (!config->ram_encode.empty() || !config->ram_decode.empty());
  });
  define<Op::main_has_vram>([]() -> Json { return testConfiguration()->machine.hasVram; });
  // The next answers read the file again, whatever a new probe recorded in it.
  define<Op::main_check_hwcodec>([]() -> Json { return nullptr; });
  define<Op::main_supported_hwdecodings>([]() -> Json {
    const auto config = recordedHwcodec().value_or(quarn::hwcodec::HwCodecConfig{});
    return Json{{"h264", decodes(config, quarn::hwcodec::CodecFormat::H264)},
                {"h265", decodes(config, quarn::hwcodec::CodecFormat::H265)}}
        .dump();
  });

  define<Op::main_supported_privacy_mode_impls>([]() -> Json { return privacyModeImpls(); });
  define<Op::main_default_privacy_mode_impl>([]() -> Json {
    const auto& impls = testConfiguration()->machine.privacyModeImpls;
    return impls.empty() ? std::string() : impls.front().first;
  });

  define<Op::main_support_remove_wallpaper>([]() -> Json { return testConfiguration()->machine.removeWallpaper; });
  // The journal keeps the test; there is no wallpaper to take away here.
  define<Op::main_test_wallpaper>([]() -> Json { return nullptr; });
  define<Op::main_handle_wayland_screencast_restore_token>(
      [](const auto& args) -> Json { return waylandRestoreToken(args.key, args.value); });

  define<Op::main_get_sound_inputs>([]() -> Json { return testConfiguration()->machine.soundInputs; });
  define<Op::main_audio_support_loopback>([]() -> Json { return testConfiguration()->machine.audioLoopback; });
  define<Op::main_resolve_avatar_url>([](const auto& args) -> Json { return resolveAvatar(args.avatar); });

  define<Op::main_check_super_user_permission>(
      []() -> Json { return testConfiguration()->machine.superUserPermission; });
  define<Op::main_check_mouse_time>([]() -> Json {
    if (testConfiguration()->machine.remoteMouseInput) CoreRuntime::instance().setLastRemoteMouseMs(nowMs());
    return nullptr;
  });
  define<Op::main_get_mouse_time>(
      []() -> Json { return static_cast<double>(CoreRuntime::instance().lastRemoteMouseMs()); });
}

}  // namespace marovane::standin
