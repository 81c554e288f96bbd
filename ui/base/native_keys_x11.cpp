// Key events of an X11 server: native scan codes are X11 key codes, the modifier state is X11's,
// and the Super key is the Command key.

#include "base/native_keys.h"

namespace marovane::ui {

namespace {
constexpr std::uint32_t kAltGraphMask = 0x80;
}

std::uint32_t hidUsageForNativeScanCode(std::uint32_t scanCode) { return hidUsageForX11KeyCode(scanCode); }
bool altGraphHeld(std::uint32_t nativeModifiers) { return (nativeModifiers & kAltGraphMask) != 0; }
Qt::KeyboardModifier commandModifier() { return Qt::MetaModifier; }
Qt::KeyboardModifier controlModifier() { return Qt::ControlModifier; }
bool isCommandKey(int qtKey) { return qtKey == Qt::Key_Meta || qtKey == Qt::Key_Super_L || qtKey == Qt::Key_Super_R; }
bool isControlKey(int qtKey) { return qtKey == Qt::Key_Control; }

}  // namespace marovane::ui
