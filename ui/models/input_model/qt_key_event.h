#pragma once

#include <cstdint>

#include "base/native_keys.h"
#include "models/input_model/key_event.h"

class QKeyEvent;

namespace marovane::ui {

// Qt's key events in both forms: the key code gives the physical key, the native key symbol the
// side of a modifier, `isAutoRepeat` a repeat.
KeyEvent keyEventFromQt(const QKeyEvent& event);
RawKeyEvent rawKeyEventFromQt(const QKeyEvent& event);

}  // namespace marovane::ui
