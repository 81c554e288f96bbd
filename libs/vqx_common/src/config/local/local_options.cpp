#include "config/local/local_config.h"
#include "config/local/local_config_record.h"
#include "config/settings_map.h"

namespace vqx::config {

// set_option consults the maps before it takes the write lock, so no map lock is ever held
// together with the record's.
LazyRecord<LocalConfig>& local_config_record() {
  static LazyRecord<LocalConfig> record([] { return LocalConfig::load(); });
  return record;
}

namespace {

// The UI's choice "follow the system language", which must hide a built-in default language.
constexpr std::string_view kLanguageKey = "lang";
constexpr std::string_view kSystemLanguage = "default";

}  // namespace

std::string LocalConfig::get_option(std::string_view key) {
  return local_config_record().read([&](const LocalConfig& record) {
    return get_or(override_local_settings(), record.options, default_local_settings(), key).value_or("");
  });
}

void LocalConfig::set_option(std::string key, std::string value) {
  const bool needs_storing = option_needs_storing(override_local_settings(), key, default_local_settings(), value);
  local_config_record().write([&](LocalConfig& record) {
    auto& options = record.options;
    if (!needs_storing) {
      if (options.erase(key) > 0) store(record);
      return;
    }
    if (key == kLanguageKey && value == kSystemLanguage) {
      // Stored even when already empty: an empty stored value is what hides the default.
      options.insert_or_assign(std::move(key), std::string());
      store(record);
      return;
    }
    if (value.empty()) {
      if (options.erase(key) > 0) store(record);
      return;
    }
    auto found = options.find(key);
    if (found != options.end() && found->second == value) return;
    options.insert_or_assign(std::move(key), std::move(value));
    store(record);
  });
}

std::vector<std::string> LocalConfig::get_fav() {
  return local_config_record().read([](const LocalConfig& record) { return record.fav; });
}

void LocalConfig::set_fav(std::vector<std::string> ids) {
  local_config_record().write([&](LocalConfig& record) {
    if (record.fav == ids) return;
    record.fav = std::move(ids);
    store(record);
  });
}

}  // namespace vqx::config
