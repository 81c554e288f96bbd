#pragma once

#include <cstdint>

#include "models/input_model/key_event.h"

class QKeyEvent;

namespace marovane::ui {

// The HID usage of an X11 key code (evdev code + 8); 0 for a key without one.
std::uint32_t hidUsageForX11KeyCode(std::uint32_t keyCode);

// Qt's key events in both forms: the key code gives the physical key, the native key symbol the
// side of a modifier, `isAutoRepeat` a repeat.
KeyEvent keyEventFromQt(const QKeyEvent& event);
RawKeyEvent rawKeyEventFromQt(const QKeyEvent& event);

}  // namespace marovane::ui
