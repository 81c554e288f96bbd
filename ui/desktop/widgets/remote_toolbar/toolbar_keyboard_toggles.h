#pragma once

#include <QStringList>
#include <memory>
#include <vector>

#include "desktop/widgets/remote_toolbar/toolbar_menu_records.h"

namespace marovane::ui {

class FFI;

QStringList toolbarKeyboardToggleActionIds();

// The keyboard and mouse toggles of the Keyboard menu; registers the shortcuts of the toggles
// that carry an action id (a disabled toggle removes its handler).
std::vector<TToggleMenu> toolbarKeyboardToggles(const std::shared_ptr<FFI>& ffi);

}  // namespace marovane::ui
