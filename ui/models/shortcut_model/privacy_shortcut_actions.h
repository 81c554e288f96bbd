#pragma once

#include <functional>
#include <memory>

namespace marovane::ui {

class FFI;

// "plug_out_all_virtual_displays" (only while the display menu offers virtual displays),
// "privacy_mode_1" and "privacy_mode_2".
void registerPrivacyShortcutActions(const std::shared_ptr<FFI>& ffi);

}  // namespace marovane::ui
