#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "common/translate/translate.h"

namespace marovane::ui {

class FFI;

// The session's translator, as the toolbar's menus use it.
Translator toolbarTranslator(FFI& ffi);

// A session reading that answered nothing reads as "".
inline QString textOrEmpty(const std::optional<QString>& value) { return value.value_or(QString()); }

}  // namespace marovane::ui
