#include "desktop/widgets/remote_toolbar/shortcut_hint.h"

namespace marovane::ui {

std::optional<QString> toolbarShortcutHint(FFI& /*ffi*/, const QString& /*actionId*/) { return std::nullopt; }

}  // namespace marovane::ui
