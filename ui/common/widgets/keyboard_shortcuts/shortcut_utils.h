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
// The routines below take either JSON kind: the stored option keeps its keys in their order.

// The well-formed binding objects of a decoded value, copied, in order.
template <typename Json>
Json shortcutBindingMapsFrom(const Json& value);
// The core's defaults to store: well-formed, without the platform's excluded actions and
// without "send_ctrl_alt_del" and "reset_canvas".
template <typename Json>
Json filterDefaultBindingsForPlatform(const Json& defaults, const ShortcutPlatformCapabilities& capabilities);
// Defaults are seeded only into an object that has no "bindings" at all.
template <typename Json>
bool shouldSeedDefaultShortcutBindings(const Json& object);

extern template nlohmann::json shortcutBindingMapsFrom(const nlohmann::json&);
extern template nlohmann::ordered_json shortcutBindingMapsFrom(const nlohmann::ordered_json&);
extern template nlohmann::json filterDefaultBindingsForPlatform(const nlohmann::json&,
                                                                const ShortcutPlatformCapabilities&);
extern template nlohmann::ordered_json filterDefaultBindingsForPlatform(const nlohmann::ordered_json&,
                                                                        const ShortcutPlatformCapabilities&);
extern template bool shouldSeedDefaultShortcutBindings(const nlohmann::json&);
extern template bool shouldSeedDefaultShortcutBindings(const nlohmann::ordered_json&);

}  // namespace marovane::ui
