#include "config/settings_map.h"

namespace vqx::config {

std::optional<std::string> SettingsMap::get(std::string_view key) const {
  std::shared_lock lock(mutex_);
  auto found = entries_.find(key);
  if (found == entries_.end()) return std::nullopt;
  return found->second;
}

bool SettingsMap::contains(std::string_view key) const {
  std::shared_lock lock(mutex_);
  return entries_.find(key) != entries_.end();
}

void SettingsMap::set(std::string key, std::string value) {
  std::unique_lock lock(mutex_);
  entries_.insert_or_assign(std::move(key), std::move(value));
}

void SettingsMap::clear() {
  std::unique_lock lock(mutex_);
  entries_.clear();
}

SettingsMap::Entries SettingsMap::snapshot() const {
  std::shared_lock lock(mutex_);
  return entries_;
}

#define VQX_SETTINGS_MAP(name)   \
  SettingsMap& name() {          \
    static SettingsMap instance; \
    return instance;             \
  }
VQX_SETTINGS_MAP(default_settings)
VQX_SETTINGS_MAP(override_settings)
VQX_SETTINGS_MAP(default_display_settings)
VQX_SETTINGS_MAP(override_display_settings)
VQX_SETTINGS_MAP(default_local_settings)
VQX_SETTINGS_MAP(override_local_settings)
VQX_SETTINGS_MAP(hard_settings)
VQX_SETTINGS_MAP(builtin_settings)
#undef VQX_SETTINGS_MAP

std::optional<std::string> get_or(const SettingsMap& first,
                                  const std::map<std::string, std::string>& stored,
                                  const SettingsMap& second, std::string_view key) {
  return first.with_entries([&](const SettingsMap::Entries& forced) -> std::optional<std::string> {
    if (auto found = forced.find(key); found != forced.end()) return found->second;
    if (auto found = stored.find(std::string(key)); found != stored.end()) return found->second;
    return second.get(key);
  });
}

bool option_needs_storing(const SettingsMap& override_map, std::string_view key,
                          const SettingsMap& default_map, std::string_view value) {
  if (override_map.contains(key)) return false;
  auto default_value = default_map.get(key);
  return !(default_value && *default_value == value);
}

}  // namespace vqx::config
