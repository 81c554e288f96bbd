#include "orlena_brand/custom_client.h"

#include <sodium.h>

#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/base64.h"
#include "base/sodium_ready.h"
#include "base/utf8.h"
#include "config/app_name.h"
#include "config/settings_map.h"
#include "config/settings_routing.h"
#include "log/log.h"
#include "orlena_brand/brand_step.h"
#include "platform/process_info.h"

namespace marovane::brand {
namespace {

void log_failure(const char* text) { VQX_ERROR(vqx::log::get("libmarovane::common"), "{}", text); }

// Unicode white space at either end, as the file may carry a trailing newline or blank lines.
std::string_view trim_white_space(std::string_view text) {
  const auto width_at = [](std::string_view s, std::size_t i) -> std::size_t {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == ' ' || (c >= 0x09 && c <= 0x0d)) return 1;
    if (c == 0xc2 && i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) == 0x85 ||
                                          static_cast<unsigned char>(s[i + 1]) == 0xa0)) {
      return 2;
    }
    if (c == 0xe1 && s.substr(i, 3) == "\xe1\x9a\x80") return 3;
    if (c == 0xe2 && i + 2 < s.size()) {
      const auto b1 = static_cast<unsigned char>(s[i + 1]), b2 = static_cast<unsigned char>(s[i + 2]);
      if (b1 == 0x80 && ((b2 >= 0x80 && b2 <= 0x8a) || b2 == 0xa8 || b2 == 0xa9 || b2 == 0xaf)) return 3;
      if (b1 == 0x81 && b2 == 0x9f) return 3;
    }
    if (c == 0xe3 && s.substr(i, 3) == "\xe3\x80\x80") return 3;
    return 0;
  };
  for (std::size_t width; !text.empty() && (width = width_at(text, 0)) != 0;) text.remove_prefix(width);
  for (bool trimmed = true; trimmed && !text.empty();) {
    trimmed = false;
    for (std::size_t width = 1; width <= 3 && width <= text.size(); ++width) {
      if (width_at(text, text.size() - width) == width) {
        text.remove_suffix(width);
        trimmed = true;
        break;
      }
    }
  }
  return text;
}

void apply_settings_section(const nlohmann::json& section, vqx::config::SettingsPass pass) {
  if (!section.is_object()) return;
  // nlohmann::json keeps object members in ascending byte order of their keys.
  for (const auto& [key, value] : section.items()) {
    if (value.is_string()) vqx::config::route_setting(pass, key, value.get<std::string>());
  }
}

}  // namespace

void apply_custom_settings(std::string_view text, std::string_view public_key_base64) {
  const auto signed_message = vqx::decode_base64(text);
  if (!signed_message) return log_failure("Failed to decode custom client config");
  const auto public_key = vqx::decode_base64(public_key_base64);
  if (!public_key || public_key->size() != crypto_sign_PUBLICKEYBYTES) {
    return log_failure("Failed to parse public key of custom client");
  }
  vqx::ensure_sodium_ready();
  if (signed_message->size() < crypto_sign_BYTES) return log_failure("Failed to dec custom client config");
  std::vector<unsigned char> message(signed_message->size() - crypto_sign_BYTES);
  unsigned long long message_length = 0;
  if (crypto_sign_open(message.data(), &message_length, signed_message->data(), signed_message->size(),
                       public_key->data()) != 0) {
    return log_failure("Failed to dec custom client config");
  }
  message.resize(message_length);

  nlohmann::json object;
  try {
    object = nlohmann::json::parse(message.begin(), message.end());
  } catch (const nlohmann::json::exception&) {
    return log_failure("Failed to parse custom client config");
  }
  if (!object.is_object()) return log_failure("Failed to parse custom client config");

  if (const auto found = object.find("app-name"); found != object.end()) {
    if (found->is_string()) vqx::config::set_app_name(found->get<std::string>());
    object.erase(found);
  }
  if (const auto found = object.find("default-settings"); found != object.end()) {
    apply_settings_section(*found, vqx::config::SettingsPass::Default);
    object.erase(found);
  }
  if (const auto found = object.find("override-settings"); found != object.end()) {
    apply_settings_section(*found, vqx::config::SettingsPass::Override);
    object.erase(found);
  }
  for (const auto& [key, value] : object.items()) {
    if (value.is_string()) vqx::config::hard_settings().set(key, value.get<std::string>());
  }
}

void load_custom_client_config(const BrandProfile& profile, const std::optional<std::filesystem::path>& executable) {
  apply_brand_step(profile);

  std::filesystem::path program;
  if (executable) {
    program = *executable;
  } else {
    const auto path = platform::current_executable_path();
    if (!path) return;
    program = *path;
  }
  if (!program.has_parent_path()) return;
  const std::filesystem::path file = program.parent_path() / "../Resources" / "custom.txt";
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return;

  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  if (!in || !vqx::is_valid_utf8(content.str())) return log_failure("Failed to read custom client config");
  apply_custom_settings(trim_white_space(content.str()), profile.custom_client_key);
}

}  // namespace marovane::brand
