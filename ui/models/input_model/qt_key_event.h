#pragma once

#include <cstdint>
#include <optional>

#include "base/native_keys.h"
#include "models/input_model/key_event.h"

class QKeyEvent;

namespace marovane::ui {

// Qt's key events in both forms: the key code gives the physical key, the native key symbol the
// side of a modifier, `isAutoRepeat` a repeat. Qt reports each repeat of a held key as a release
// and a press, both auto-repeated; the key stays down all along, so the release is no key-up and
// converts to nothing, and the press is the repeat.
std::optional<KeyEvent> keyEventFromQt(const QKeyEvent& event);
std::optional<RawKeyEvent> rawKeyEventFromQt(const QKeyEvent& event);

}  // namespace marovane::ui
