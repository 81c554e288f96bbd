#include "config/config2_store.h"

#include "config/config_record.h"
#include "config/paths.h"
#include "config/stored_secret.h"
#include "config/trusted_device_grants.h"
#include "log/log.h"

namespace vqx::config {
namespace {

constexpr std::string_view kPinField = "unlock PIN";
constexpr std::string_view kProxyPasswordField = "proxy password";

}  // namespace

Config2 Config2::load() {
  const std::filesystem::path path = config_file_path(kConfig2Suffix);
  auto read = read_config2_file(path);
  if (!read) {
    if (!read.error().is_not_found()) {
      vqx::log::get("vqx_common::config")
          ->error("Failed to load config '{}': {}", path.string(), read.error().message());
    }
    return Config2{};
  }
  Config2 record = std::move(read).value();
  bool store_again = false;
  if (record.socks) {
    OpenedSecret password = open_stored_secret(record.socks->password, kProxyPasswordField);
    record.socks->password = std::move(password.value);
    store_again = store_again || password.store_again;
  }
  OpenedSecret pin = open_stored_secret(record.unlock_pin, kPinField);
  record.unlock_pin = std::move(pin.value);
  store_again = store_again || pin.store_again;
  // A plain secret found in the file is sealed there straight away.
  if (store_again) Config2::store(record);
  return record;
}

std::optional<std::string> Config2::store(const Config2& record) {
  const std::filesystem::path path = config_file_path(kConfig2Suffix);
  Config2 copy = record;
  auto previous = carry_over_trusted_device_fields(path, copy);
  if (!previous) return std::move(previous).error();
  if (copy.socks) {
    const std::string previous_password = previous->socks ? previous->socks->password : std::string();
    copy.socks->password = secret_to_store(copy.socks->password, previous_password, kProxyPasswordField);
  }
  copy.unlock_pin = secret_to_store(copy.unlock_pin, previous->unlock_pin, kPinField);
  if (auto error = write_config_file(path, copy)) {
    std::string failure = store_failure(kConfig2Suffix, *error);
    vqx::log::get("vqx_common::config")->error(failure);
    return failure;
  }
  return std::nullopt;
}

Result<bool, std::string> store_config2_with_grants(const Config2& record) {
  return config2_record().write([&](Config2& current) -> Result<bool, std::string> {
    if (current == record) return false;
    if (auto failure = Config2::store(record)) return Result<bool, std::string>::failure(std::move(*failure));
    current = record;
    return true;
  });
}

}  // namespace vqx::config
