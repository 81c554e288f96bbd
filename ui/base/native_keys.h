#pragma once

#include <Qt>
#include <cstdint>

class QKeyEvent;

namespace marovane::ui {

// Where a key sits on the keyboard, whatever the layout: the key events' native codes of each
// window system as USB HID usages (page in the upper 16 bits), 0 for a key without one.

// An X11 key code: the evdev code + 8.
std::uint32_t hidUsageForX11KeyCode(std::uint32_t keyCode);
// A macOS virtual key code.
std::uint32_t hidUsageForMacVirtualKey(std::uint32_t keyCode);

// The window system this build runs on, chosen by the build: its key events' native scan codes.
std::uint32_t hidUsageForNativeScanCode(std::uint32_t scanCode);
// Whether the window system's raw modifier state has AltGr held (bit 0x80 of an X11 state);
// never on macOS, where Option is AltGr.
bool altGraphHeld(std::uint32_t nativeModifiers);
// Qt's modifiers that stand for the Command key and for the Control key here, and whether a Qt
// key is one of those keys.
Qt::KeyboardModifier commandModifier();
Qt::KeyboardModifier controlModifier();
bool isCommandKey(int qtKey);
bool isControlKey(int qtKey);

// Whether the window system holds the key of a native scan code down now. An X server repeats a
// held key as a release and a press at once, and Qt marks that release a repeat's only when the
// press has reached it too, which a busy machine can delay: the key is then still held. One
// round trip to the server; never on macOS, whose repeats come as presses alone.
bool keyHeldBySystem(std::uint32_t nativeScanCode);

// The key event's physical key: its native scan code, else (an event made without native
// codes) the place of a letter or digit key.
std::uint32_t physicalKeyUsage(const QKeyEvent& event);

}  // namespace marovane::ui
