#pragma once

#include <QPointF>

#include "models/input_model/pointer_event.h"

namespace marovane::ui {

enum class GesturePointerType { down, move, up, cancel };

// One step of one pointer (a finger, a stylus) as the gesture recognizers see it. Pointer ids
// are never reused, so a later finger is never taken for an earlier one.
struct GesturePointerEvent {
  GesturePointerType type = GesturePointerType::down;
  int pointer = 0;
  PointerDeviceKind kind = PointerDeviceKind::touch;
  int buttons = pointer_buttons::left;
  // On the screen, and in the region that received it (logical pixels).
  QPointF position;
  QPointF localPosition;
  // Moves: the step since this pointer's last event.
  QPointF delta;
};

}  // namespace marovane::ui
