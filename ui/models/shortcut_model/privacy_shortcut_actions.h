#pragma once

#include <functional>
#include <memory>

namespace marovane::ui {

class FFI;

// "plug_out_all_virtual_displays", "privacy_mode_1" and "privacy_mode_2". The virtual-display
// menu's visibility belongs to the toolbar; without it the plug-out action does nothing.
void registerPrivacyShortcutActions(const std::shared_ptr<FFI>& ffi, std::function<bool()> showVirtualDisplayMenu);

}  // namespace marovane::ui
