#include "config/settings_routing.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <span>

#include "config/option_keys.h"
#include "config/settings_map.h"

namespace vqx::config {
namespace {

std::string replaced(std::string_view text, char from, char to) {
  std::string out(text);
  std::replace(out.begin(), out.end(), from, to);
  return out;
}

// A key table looked up by the all-"-" form of its keys; gives the key as the table lists it.
class KeyLookup {
 public:
  explicit KeyLookup(std::span<const std::string_view> keys) {
    for (const std::string_view key : keys) by_hyphen_form_.emplace(replaced(key, '_', '-'), key);
  }

  std::optional<std::string_view> find(std::string_view written) const {
    const auto found = by_hyphen_form_.find(written);
    if (found == by_hyphen_form_.end()) return std::nullopt;
    return found->second;
  }

 private:
  std::map<std::string, std::string_view, std::less<>> by_hyphen_form_;
};

struct Route {
  const KeyLookup& table;
  SettingsMap& map;
};

std::array<Route, 4> routes_of(SettingsPass pass) {
  static const KeyLookup display(display_option_keys);
  static const KeyLookup local(local_option_keys);
  static const KeyLookup settings(settings_option_keys);
  static const KeyLookup builtin(builtin_option_keys);
  const bool defaults = pass == SettingsPass::Default;
  return {Route{display, defaults ? default_display_settings() : override_display_settings()},
          Route{local, defaults ? default_local_settings() : override_local_settings()},
          Route{settings, defaults ? default_settings() : override_settings()},
          Route{builtin, builtin_settings()}};
}

}  // namespace

void route_setting(SettingsPass pass, std::string_view key, const std::string& value) {
  const auto routes = routes_of(pass);
  for (const Route& route : routes) {
    if (const auto listed = route.table.find(key)) {
      route.map.set(std::string(*listed), value);
      return;
    }
  }
  const std::string hyphens = replaced(key, '_', '-');
  const std::string underscores = replaced(hyphens, '-', '_');
  for (const Route& route : routes) {
    route.map.set(hyphens, value);
    route.map.set(underscores, value);
  }
}

void route_settings(SettingsPass pass, const std::vector<std::pair<std::string, std::string>>& entries) {
  for (const auto& [key, value] : entries) route_setting(pass, key, value);
}

}  // namespace vqx::config
