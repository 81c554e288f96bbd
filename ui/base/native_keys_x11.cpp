// Key events of an X11 server: native scan codes are X11 key codes, the modifier state is X11's,
// and the Super key is the Command key.

#include "base/native_keys.h"

#include <QGuiApplication>
// After Qt's headers, which the X headers' macros would break.
#include <X11/Xlib.h>

namespace marovane::ui {

namespace {
constexpr std::uint32_t kAltGraphMask = 0x80;
constexpr std::uint32_t kKeyCodes = 256;  // the bits of the server's keymap
}

std::uint32_t hidUsageForNativeScanCode(std::uint32_t scanCode) { return hidUsageForX11KeyCode(scanCode); }
bool altGraphHeld(std::uint32_t nativeModifiers) { return (nativeModifiers & kAltGraphMask) != 0; }
Qt::KeyboardModifier commandModifier() { return Qt::MetaModifier; }
Qt::KeyboardModifier controlModifier() { return Qt::ControlModifier; }
bool isCommandKey(int qtKey) { return qtKey == Qt::Key_Meta || qtKey == Qt::Key_Super_L || qtKey == Qt::Key_Super_R; }
bool isControlKey(int qtKey) { return qtKey == Qt::Key_Control; }

bool keyHeldBySystem(std::uint32_t nativeScanCode) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = x11 ? x11->display() : nullptr;
  if (display == nullptr || nativeScanCode == 0 || nativeScanCode >= kKeyCodes) return false;
  char keys[kKeyCodes / 8] = {};
  XQueryKeymap(display, keys);
  return (static_cast<unsigned char>(keys[nativeScanCode / 8]) >> (nativeScanCode % 8) & 1) != 0;
}

}  // namespace marovane::ui
