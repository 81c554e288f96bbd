#pragma once

#include <QString>
#include <optional>

namespace marovane::ui {

class FFI;

// The display text of the key binding of a shortcut action, shown after a Control entry's
// label; none while no binding text can be given. The keyboard-shortcut settings replace this
// with their own formatting.
std::optional<QString> toolbarShortcutHint(FFI& ffi, const QString& actionId);

}  // namespace marovane::ui
