#include "config/trusted_device_grants.h"

#include "config/config_record.h"
#include "config/paths.h"
#include "config/rejected_file.h"
#include "config/trusted_device_throttles.h"
#include "log/log.h"

namespace vqx::config {
namespace {

constexpr std::string_view kInvalidGrants = "Invalid trusted-device grants field";
constexpr std::string_view kInvalidFile = "Invalid configuration file";

std::filesystem::path config2_path() { return config_file_path(kConfig2Suffix); }

bool is_text_or_absent(const std::optional<TomlValue>& grants) { return !grants || grants->is<std::string>(); }

}  // namespace

Result<Config2, std::string> read_config_table(const std::filesystem::path& path, UnreadFields* unread) {
  using Outcome = Result<Config2, std::string>;
  auto read = read_config2_file(path, unread);
  if (read) return std::move(read).value();
  if (read.error().is_not_found()) return Config2{};
  if (read.error().kind == ConfigFileError::Kind::Toml) return Outcome::failure(std::string(kInvalidFile));
  return Outcome::failure(read.error().message());
}

Result<TrustedDeviceFields, std::string> load_trusted_device_grants() {
  using Outcome = Result<TrustedDeviceFields, std::string>;
  return config2_record().read([](const Config2&) -> Outcome {
    auto file = read_config_table(config2_path());
    if (!file) return Outcome::failure(file.error());
    const auto& grants = file->trusted_devices_v2;
    if (!is_text_or_absent(grants)) return Outcome::failure(std::string(kInvalidGrants));
    return TrustedDeviceFields{grants ? *grants->get_if<std::string>() : std::string(), file->trusted_devices};
  });
}

Result<bool, std::string> has_trusted_device_grants() {
  using Outcome = Result<bool, std::string>;
  return config2_record().read([](const Config2&) -> Outcome {
    auto file = read_config_table(config2_path());
    if (!file) return Outcome::failure(file.error());
    const auto& grants = file->trusted_devices_v2;
    if (!grants) return false;
    const auto* text = grants->get_if<std::string>();
    return text == nullptr || !text->empty();
  });
}

std::optional<std::string> store_trusted_device_grants(std::string_view grants) {
  Config2 fields;
  if (!grants.empty()) fields.trusted_devices_v2 = TomlValue(std::string(grants));
  return store_trusted_device_grants(fields);
}

std::optional<std::string> store_trusted_device_grants(const Config2& fields) {
  if (!is_text_or_absent(fields.trusted_devices_v2)) return std::string(kInvalidGrants);
  return config2_record().write([&](Config2& record) -> std::optional<std::string> {
    const std::filesystem::path path = config2_path();
    UnreadFields unread;
    auto file = read_config_table(path, &unread);
    if (!file) return file.error();
    if (file->trusted_devices != fields.trusted_devices || file->trusted_devices_v2 != fields.trusted_devices_v2) {
      // Every other field goes back as the file holds it, so what the read could not take would
      // be lost with this write.
      if (auto kept = keep_unread_fields_aside(path, unread)) return kept->message();
      file->trusted_devices = fields.trusted_devices;
      file->trusted_devices_v2 = fields.trusted_devices_v2;
      if (auto error = write_config_file(path, *file)) return error->message();
    }
    record.trusted_devices = fields.trusted_devices;
    record.trusted_devices_v2 = fields.trusted_devices_v2;
    return std::nullopt;
  });
}

Result<Config2, std::string> carry_over_trusted_device_fields(const std::filesystem::path& path, Config2& copy) {
  using Outcome = Result<Config2, std::string>;
  const auto logger = vqx::log::get("vqx_common::config");
  UnreadFields unread;
  auto read = read_config2_file(path, &unread);
  if (read) {
    copy.trusted_devices = read->trusted_devices;
    if (is_text_or_absent(read->trusted_devices_v2)) {
      copy.trusted_devices_v2 = read->trusted_devices_v2;
    } else {
      if (const auto decision = trusted_device_throttles().grants_field.should_log(); decision.permitted) {
        logger->warn(with_count_suffix(
            "Invalid trusted-device grants field; saving settings without V2 trust credentials", decision.count));
      }
      copy.trusted_devices_v2.reset();
      unread.emplace_back("trusted_devices_v2");
    }
    if (auto kept = keep_unread_fields_aside(path, unread)) return Outcome::failure(store_failure(kConfig2Suffix, *kept));
    return std::move(read).value();
  }

  const ConfigFileError& error = read.error();
  if (error.is_not_found()) {
    copy.trusted_devices.clear();
    copy.trusted_devices_v2.reset();
    return Config2{};
  }
  if (error.is_rejected_content()) {
    if (const auto decision = trusted_device_throttles().invalid_file.should_log(); decision.permitted) {
      logger->warn(
          with_count_suffix("Invalid configuration file; saving settings without trust credentials", decision.count));
    }
    if (auto kept = keep_rejected_file_aside(path, error)) return Outcome::failure(store_failure(kConfig2Suffix, *kept));
    copy.trusted_devices.clear();
    copy.trusted_devices_v2.reset();
    return Config2{};
  }
  const std::string failure = "Failed to read config2; skipping save: " + error.message();
  if (const auto decision = trusted_device_throttles().read_failure.should_log(); decision.permitted) {
    logger->error(with_count_suffix(failure, decision.count));
  }
  return Outcome::failure(failure);
}

TrustedDeviceThrottles& trusted_device_throttles() {
  static TrustedDeviceThrottles throttles;
  return throttles;
}

}  // namespace vqx::config
