#include "trusted_devices/storage/auth_settings.h"

#include <filesystem>

#include "config/config.h"
#include "config/config2.h"
#include "config/paths.h"
#include "config/toml_read.h"
#include "ipc/channel/dispatcher/password_checks.h"
#include "ipc/json/writer.h"
#include "trusted_devices/digest.h"
#include "trusted_devices/policy.h"

namespace marovane::trusted_devices {
namespace {

constexpr std::string_view kOpenContext = "Open trusted-device authentication settings";
constexpr std::string_view kReadContext = "Read trusted-device authentication settings";

using Failure = std::string;

std::string with_context(std::string_view context, std::string_view cause) {
  return std::string(context) + ": " + std::string(cause);
}

// The parts of the two files the settings are built from; every other key is ignored.
struct Password {
  std::string password;
  std::string salt;
};

// The file's TOML table; an empty one when the file does not exist.
vqx::Result<toml::table, Failure> read_table(const std::filesystem::path& path) {
  using Outcome = vqx::Result<toml::table, Failure>;
  auto text = vqx::config::read_config_text(path);
  if (!text) {
    const auto& error = text.error();
    if (error.is_not_found()) return Outcome::success(toml::table{});
    std::string cause = error.message();
    if (error.system_error) cause += ": " + error.system_error.message();
    return Outcome::failure(with_context(kOpenContext, cause));
  }
  auto table = vqx::config::parse_config_toml(*text);
  // The parser's detail may quote the file, which holds the password storage: left out.
  if (!table) return Outcome::failure(with_context(kReadContext, table.error().message()));
  return Outcome::success(std::move(table).value());
}

Failure wrong_kind(std::string_view key, std::string_view expected) {
  return with_context(kReadContext, "invalid type for `" + std::string(key) + "`, expected " + std::string(expected));
}

vqx::Result<std::string, Failure> text_field(const toml::table& table, std::string_view key) {
  using Outcome = vqx::Result<std::string, Failure>;
  const toml::node* node = table.get(key);
  if (node == nullptr) return Outcome::success(std::string());
  if (const auto* text = node->as_string()) return Outcome::success(text->get());
  return Outcome::failure(wrong_kind(key, "a string"));
}

vqx::Result<Password, Failure> read_password(const std::filesystem::path& path) {
  auto table = read_table(path);
  if (!table) return vqx::Result<Password, Failure>::failure(table.error());
  auto password = text_field(*table, "password");
  if (!password) return vqx::Result<Password, Failure>::failure(password.error());
  auto salt = text_field(*table, "salt");
  if (!salt) return vqx::Result<Password, Failure>::failure(salt.error());
  return Password{std::move(password).value(), std::move(salt).value()};
}

vqx::Result<OptionMap, Failure> read_options(const std::filesystem::path& path) {
  auto table = read_table(path);
  if (!table) return vqx::Result<OptionMap, Failure>::failure(table.error());
  OptionMap options;
  const toml::node* node = table->get("options");
  if (node == nullptr) return options;
  const auto* entries = node->as_table();
  if (entries == nullptr) return vqx::Result<OptionMap, Failure>::failure(wrong_kind("options", "a map"));
  for (const auto& [key, value] : *entries) {
    const auto* text = value.as_string();
    if (text == nullptr) return vqx::Result<OptionMap, Failure>::failure(wrong_kind(key.str(), "a string"));
    options.emplace(std::string(key.str()), text->get());
  }
  return options;
}

std::string option_or_empty(const OptionMap& options, const char* key) {
  const auto found = options.find(key);
  return found == options.end() ? std::string() : found->second;
}

Bytes32 scope_of(const TrustedDeviceAuthSettings& settings) {
  ipc::json::Writer writer;
  writer.begin_array();
  if (settings.password_hash) {
    writer.begin_array();
    for (const std::uint8_t byte : *settings.password_hash) writer.unsigned_integer(byte);
    writer.end_array();
  } else {
    writer.null();
  }
  writer.string(settings.salt);
  writer.string(settings.two_factor);
  writer.boolean(settings.enabled);
  writer.end_array();
  return sha256(writer.text());
}

}  // namespace

TrustedDeviceAuthSettings build_trusted_device_auth_settings(std::string_view password_storage, std::string_view salt,
                                                             const OptionMap& options, bool open_sealed_storage) {
  TrustedDeviceAuthSettings settings;
  settings.salt = std::string(salt);
  if (auto decoded = ipc::decode_password_storage(password_storage, salt, open_sealed_storage)) {
    settings.password_hash = decoded->first;
    settings.salt = std::move(decoded->second);
  }
  settings.two_factor = option_or_empty(options, kTwoFactorOption);
  const auto enable = options.find(kEnableTrustedDevicesOption);
  settings.enabled = enable == options.end() || enable->second != "N";
  settings.expiration_days = trusted_device_expiration_days(options);
  settings.scope = scope_of(settings);
  return settings;
}

vqx::Result<TrustedDeviceAuthSettings, std::string> read_trusted_device_auth_settings() {
  using Outcome = vqx::Result<TrustedDeviceAuthSettings, std::string>;
  const vqx::config::Config memory = vqx::config::Config::get();
  TrustedDeviceAuthSettings held =
      build_trusted_device_auth_settings(memory.password, memory.salt, vqx::config::Config::get_options(), false);

  auto options = read_options(vqx::config::config_file_path(vqx::config::kConfig2Suffix));
  if (!options) return Outcome::failure(options.error());
  auto password = read_password(vqx::config::config_file_path(""));
  if (!password) return Outcome::failure(password.error());
  const TrustedDeviceAuthSettings stored = build_trusted_device_auth_settings(
      password->password, password->salt, effective_options_snapshot(std::move(options).value()), true);

  if (!equal_in_constant_time(held.scope, stored.scope) || held.expiration_days != stored.expiration_days) {
    return Outcome::failure(kAuthSettingsOutOfSync);
  }
  return Outcome::success(std::move(held));
}

}  // namespace marovane::trusted_devices
