#pragma once

#include <cstddef>
#include <cstdint>
#include <variant>

#include <QByteArray>
#include <QString>

namespace marovane::bridge {

// One item of a session's stream: payload [0, text].
struct EventToUI_Event {
  QString field0;  // the JSON text of one session event, or "close"
  bool operator==(const EventToUI_Event&) const = default;
};

// [1, display]: the display's next frame is ready.
struct EventToUI_Rgba {
  std::size_t field0 = 0;
  bool operator==(const EventToUI_Rgba&) const = default;
};

// [2, display, gpu]: the display is drawn into a texture from now on.
struct EventToUI_Texture {
  std::size_t field0 = 0;
  bool field1 = false;  // true for a GPU texture, false for a pixel-buffer texture
  bool operator==(const EventToUI_Texture&) const = default;
};

// [3, id, hotx, hoty, width, height, colors]: a new cursor image.
struct EventToUI_Cursor {
  QString id;
  std::int32_t hotx = 0;
  std::int32_t hoty = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  QByteArray colors;  // width * height * 4 bytes, red, green, blue, alpha, row after row
  bool operator==(const EventToUI_Cursor&) const = default;
};

using EventToUI = std::variant<EventToUI_Event, EventToUI_Rgba, EventToUI_Texture, EventToUI_Cursor>;

// A cursor image fetched again: payload [hotx, hoty, width, height, colors].
struct CursorShape {
  std::int32_t hotx = 0;
  std::int32_t hoty = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  QByteArray colors;
  bool operator==(const CursorShape&) const = default;
};

}  // namespace marovane::bridge
