#include "base/utf8.h"
#include "config/atomic_file.h"
#include "config/local/local_config.h"
#include "config/paths.h"
#include "config/rejected_file.h"
#include "config/stored_secret.h"
#include "config/toml_read.h"
#include "log/log.h"

namespace vqx::config {
namespace {

// The local options that hold a secret: sealed to this machine in the file, plain in memory.
constexpr std::string_view kSealedOptions[] = {"access_token"};

Result<LocalConfig, ConfigFileError> read_local_config_file(const std::filesystem::path& path,
                                                             UnreadFields* unread = nullptr) {
  auto text = read_config_text(path);
  if (!text) return Result<LocalConfig, ConfigFileError>::failure(text.error());
  return decode_local_config(*text, unread);
}

}  // namespace

LocalConfig LocalConfig::load() {
  const std::filesystem::path path = config_file_path(kLocalConfigSuffix);
  auto read = read_local_config_file(path);
  if (read) {
    LocalConfig record = std::move(read).value();
    bool store_again = false;
    for (const std::string_view key : kSealedOptions) {
      const auto found = record.options.find(std::string(key));
      if (found == record.options.end()) continue;
      OpenedSecret opened = open_stored_secret(found->second, key);
      found->second = std::move(opened.value);
      store_again = store_again || opened.store_again;
    }
    // A plain secret found in the file is sealed there straight away.
    if (store_again) store(record);
    return record;
  }
  // A missing file is the normal first run: defaults, no log line, no file.
  if (!read.error().is_not_found()) {
    vqx::log::get("vqx_common::config")->error("Failed to load config '{}': {}", path.string(), read.error().message());
  }
  return LocalConfig{};
}

void LocalConfig::store(const LocalConfig& record) {
  const auto logger = vqx::log::get("vqx_common::config");
  const std::filesystem::path path = config_file_path(kLocalConfigSuffix);
  // A file the load rejected, or one holding values it could not take, still holds the user's
  // favourites and UI settings: it is kept aside before this store replaces it, as for the other
  // configuration files.
  UnreadFields unread;
  auto current = read_local_config_file(path, &unread);
  if (!current ? keep_rejected_file_aside(path, current.error()) : keep_unread_fields_aside(path, unread)) return;
  LocalConfig sealed = record;
  for (const std::string_view key : kSealedOptions) {
    const auto found = sealed.options.find(std::string(key));
    if (found == sealed.options.end()) continue;
    std::string previous;
    if (current) {
      const auto stored = current->options.find(std::string(key));
      if (stored != current->options.end()) previous = stored->second;
    }
    found->second = secret_to_store(found->second, previous, key);
  }
  const std::string text = encode_local_config(sealed);
  // A file that is not UTF-8 could never be read back: refuse rather than lose every setting.
  std::optional<ConfigFileError> error;
  if (!is_valid_utf8(text)) {
    error = ConfigFileError{ConfigFileError::Kind::Serialize, {}, {}};
  } else {
    error = write_file_atomically(path, text);
  }
  if (error) logger->error("Failed to store {} config: {}", kLocalConfigSuffix, error->message());
}

}  // namespace vqx::config
