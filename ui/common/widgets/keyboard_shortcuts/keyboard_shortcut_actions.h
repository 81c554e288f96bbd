#pragma once

#include <QString>
#include <variant>
#include <vector>

#include "common/widgets/keyboard_shortcuts/shortcut_utils.h"

namespace marovane::ui {

class WindowRegistry;

// The catalogue of bindable session actions, grouped and labelled (labels are translation keys).
struct KeyboardShortcutActionEntry {
  QString actionId;
  QString labelKey;
};
struct KeyboardShortcutActionSubgroup {
  QString titleKey;
  std::vector<KeyboardShortcutActionEntry> entries;
};
using KeyboardShortcutActionGroupChild = std::variant<KeyboardShortcutActionEntry, KeyboardShortcutActionSubgroup>;
struct KeyboardShortcutActionGroup {
  QString titleKey;
  std::vector<KeyboardShortcutActionGroupChild> children;
};
using KeyboardShortcutActionGroups = std::vector<KeyboardShortcutActionGroup>;

// The six groups; the two audio entries are left out when audio is disabled.
KeyboardShortcutActionGroups buildKeyboardShortcutActionGroups(bool audioDisabled);
// The window's catalogue, built on first use with the audio setting of that moment.
const KeyboardShortcutActionGroups& kKeyboardShortcutActionGroups(WindowRegistry& registry, bool audioDisabled);

// Every entry, group by group, a subgroup's entries in its place.
std::vector<KeyboardShortcutActionEntry> allActionEntries(const KeyboardShortcutActionGroups& groups);

// The catalogue without excluded actions and "reset_canvas"; empty subgroups and groups go.
KeyboardShortcutActionGroups filterKeyboardShortcutActionGroupsForPlatform(
    const KeyboardShortcutActionGroups& groups, const ShortcutPlatformCapabilities& capabilities);

}  // namespace marovane::ui
