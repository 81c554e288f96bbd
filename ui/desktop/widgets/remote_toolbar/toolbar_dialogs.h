#pragma once

#include <QString>

namespace marovane::ui {

class FFI;

// A short notice over the session's page; `text` is translated here.
void showToolbarToast(FFI& ffi, const QString& text);

}  // namespace marovane::ui
