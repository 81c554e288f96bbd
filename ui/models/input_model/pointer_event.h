#pragma once

#include <QPointF>

namespace marovane::ui {

enum class PointerDeviceKind { mouse, touch, stylus, invertedStylus, trackpad, unknown };

enum class PointerEventKind { hover, down, move, up, scroll, panZoomStart, panZoomUpdate, panZoomEnd };

// Button bits of a pointer event; Qt's mouse-button values are the same bits.
namespace pointer_buttons {
inline constexpr int left = 1;
inline constexpr int right = 2;
inline constexpr int wheel = 4;
inline constexpr int back = 8;
inline constexpr int forward = 16;
}  // namespace pointer_buttons

// One pointer event over the remote image, free of the toolkit's own types.
struct PointerEvent {
  PointerEventKind kind = PointerEventKind::hover;
  PointerDeviceKind device = PointerDeviceKind::mouse;
  int buttons = 0;
  // In the window, and in the region that received the event.
  QPointF position;
  QPointF localPosition;
  // Scroll: positive down and right (the content moves up and left).
  QPointF scrollDelta;
  // Pan-zoom update: the fingers' movement since the last update, and the scale since the start.
  QPointF panDelta;
  double scale = 1.0;
};

inline bool isTouchBased(PointerDeviceKind kind) {
  return kind == PointerDeviceKind::touch || kind == PointerDeviceKind::stylus ||
         kind == PointerDeviceKind::invertedStylus;
}

}  // namespace marovane::ui
