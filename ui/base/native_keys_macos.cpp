// Key events of macOS: native scan codes are virtual key codes, and Qt reports Command as its
// Control modifier and Control as its Meta modifier.

#include "base/native_keys.h"

namespace marovane::ui {

std::uint32_t hidUsageForNativeScanCode(std::uint32_t scanCode) { return hidUsageForMacVirtualKey(scanCode); }
bool altGraphHeld(std::uint32_t) { return false; }
Qt::KeyboardModifier commandModifier() { return Qt::ControlModifier; }
Qt::KeyboardModifier controlModifier() { return Qt::MetaModifier; }
bool isCommandKey(int qtKey) { return qtKey == Qt::Key_Control; }
bool isControlKey(int qtKey) { return qtKey == Qt::Key_Meta; }
bool keyHeldBySystem(std::uint32_t) { return false; }

}  // namespace marovane::ui
