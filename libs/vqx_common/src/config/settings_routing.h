#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vqx::config {

// Which object of the custom-client configuration an entry comes from: "default-settings"
// fills the default maps, "override-settings" the override maps; both fill builtin_settings.
enum class SettingsPass { Default, Override };

// Routes one text setting into the map it belongs to. The key as written is compared with
// each table key whose "_" are turned into "-", in the order display, local, settings,
// built-in; the first table that has it takes the value under its own spelling. A key that
// no table has goes into all four maps of the pass, under its all-"-" and all-"_" spellings.
void route_setting(SettingsPass pass, std::string_view key, const std::string& value);

// Routes the text entries of one settings object in their order; a later entry replaces an
// earlier one with the same key.
void route_settings(SettingsPass pass, const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace vqx::config
