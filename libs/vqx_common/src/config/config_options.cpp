#include "config/config.h"
#include "config/config_record.h"
#include "config/settings_map.h"

namespace vqx::config {

std::string Config::get_option(std::string_view key) {
  return config2_record().read([&](const Config2& record) {
    return get_or(override_settings(), record.options, default_settings(), key).value_or("");
  });
}

std::map<std::string, std::string> Config::get_options() {
  // One lock at a time: defaults, then the stored layer over them, then the forced values.
  std::map<std::string, std::string> result;
  for (auto& [key, value] : default_settings().snapshot()) result.insert_or_assign(key, value);
  const auto stored = config2_record().read([](const Config2& record) { return record.options; });
  for (const auto& [key, value] : stored) result.insert_or_assign(key, value);
  for (auto& [key, value] : override_settings().snapshot()) result.insert_or_assign(key, value);
  return result;
}

void Config::set_option(const std::string& key, const std::string& value) {
  // Decided before the record's lock is taken, so the maps' locks are never held with it.
  const bool worth_storing = option_needs_storing(override_settings(), key, default_settings(), value);
  config2_record().write([&](Config2& record) {
    if (!worth_storing || value.empty()) {
      if (record.options.erase(key) > 0) Config2::store(record);
      return;
    }
    auto [entry, inserted] = record.options.try_emplace(key, value);
    if (!inserted) {
      if (entry->second == value) return;
      entry->second = value;
    }
    Config2::store(record);
  });
}

void Config::set_options(std::map<std::string, std::string> options) {
  // Unlike set_option, an empty value is kept here unless it is the key's default.
  std::erase_if(options, [](const auto& entry) {
    return !option_needs_storing(override_settings(), entry.first, default_settings(), entry.second);
  });
  config2_record().write([&](Config2& record) {
    if (record.options == options) return;
    record.options = std::move(options);
    Config2::store(record);
  });
}

}  // namespace vqx::config
