#pragma once

#include <QString>
#include <optional>

namespace marovane::ui {

class WindowContext;

// The text of an action's stored binding, such as Cmd+Shift+K, for the settings page and the
// toolbar menus' hints.
class ShortcutDisplay {
 public:
  // None without a binding, or (with requireEnabled) while shortcuts are off or passed through.
  static std::optional<QString> formatFor(WindowContext& context, const QString& actionId, bool requireEnabled = true);
  // A stored key name as shown: "Del", "PgUp", the digit of "digit1", letters upper-cased.
  static QString keyDisplay(const QString& keyName);
};

}  // namespace marovane::ui
