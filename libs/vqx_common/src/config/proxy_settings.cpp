#include "config/proxy_settings.h"

#include "config/config.h"
#include "config/config_record.h"

namespace vqx::config {
namespace {

std::string entry_or_empty(const SettingsMap::Entries& settings, std::string_view key) {
  const auto found = settings.find(key);
  return found == settings.end() ? std::string() : found->second;
}

}  // namespace

std::optional<Socks5Server> socks_from_settings(const SettingsMap::Entries& settings) {
  const auto url = settings.find(std::string_view("proxy-url"));
  if (url == settings.end()) return std::nullopt;
  return Socks5Server{url->second, entry_or_empty(settings, "proxy-username"),
                      entry_or_empty(settings, "proxy-password")};
}

std::optional<Socks5Server> socks_from_settings(const SettingsMap& settings) {
  return settings.with_entries([](const SettingsMap::Entries& entries) { return socks_from_settings(entries); });
}

std::optional<Socks5Server> Config::get_socks() {
  // The three layers as one snapshot, locked in the order of settings_map.h: the record, then
  // the forced map, then the default one.
  return config2_record().read([](const Config2& record) {
    return override_settings().with_entries([&record](const SettingsMap::Entries& forced) {
      if (auto socks = socks_from_settings(forced)) return socks;
      if (record.socks) return record.socks;
      return socks_from_settings(default_settings());
    });
  });
}

void Config::set_socks(const std::optional<Socks5Server>& socks) {
  if (override_settings().contains("proxy-url")) return;  // a forced proxy cannot be replaced
  config2_record().write([&](Config2& record) {
    if (record.socks == socks) return;
    // The default already gives this proxy: no copy of it is stored.
    if (!record.socks && socks) {
      const bool equals_default = default_settings().with_entries([&](const SettingsMap::Entries& defaults) {
        const auto url = defaults.find(std::string_view("proxy-url"));
        const auto username = defaults.find(std::string_view("proxy-username"));
        const auto password = defaults.find(std::string_view("proxy-password"));
        return url != defaults.end() && username != defaults.end() && password != defaults.end() &&
               url->second == socks->proxy && username->second == socks->username &&
               password->second == socks->password;
      });
      if (equals_default) return;
    }
    record.socks = socks;
    Config2::store(record);
  });
}

}  // namespace vqx::config
