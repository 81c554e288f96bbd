#pragma once

#include <optional>

#include "config/config2.h"
#include "config/settings_map.h"

namespace vqx::config {

// The proxy a settings map defines: present only when the map has "proxy-url" (even with the
// empty value); "proxy-username" and "proxy-password" default to "".
std::optional<Socks5Server> socks_from_settings(const SettingsMap::Entries& settings);
std::optional<Socks5Server> socks_from_settings(const SettingsMap& settings);

}  // namespace vqx::config
