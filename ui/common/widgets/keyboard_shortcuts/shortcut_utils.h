#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

namespace marovane::ui {

// The running platform's actions that cannot be bound (none here).
struct ShortcutPlatformCapabilities {
  std::set<QString> excludedActionIds;
};

// The stored name of a keyboard-page key ("a", "digit1", "enter" ...); none for every other key.
std::optional<QString> physicalKeyName(std::uint32_t hidUsage);
// The modifier names of the set among "primary", "ctrl", "alt", "shift", in that order.
std::vector<QString> canonicalShortcutModsForSave(const std::set<QString>& mods);
// The well-formed binding objects of a decoded value, copied, in order.
nlohmann::json shortcutBindingMapsFrom(const nlohmann::json& value);
// The core's defaults to store: well-formed, without the platform's excluded actions and
// without "send_ctrl_alt_del" and "reset_canvas".
nlohmann::json filterDefaultBindingsForPlatform(const nlohmann::json& defaults,
                                                const ShortcutPlatformCapabilities& capabilities);
// Defaults are seeded only into an object that has no "bindings" at all.
bool shouldSeedDefaultShortcutBindings(const nlohmann::json& object);

}  // namespace marovane::ui
