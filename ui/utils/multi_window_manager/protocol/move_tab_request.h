#pragma once

#include <QJsonValue>
#include <QString>

#include "consts/window_kinds.h"

namespace marovane::ui {

// "move_tab_to_new_window" carries a text of four fields rather than JSON:
// "<window id>,<peer ID>,<session id>,<WindowType member name>".
struct MoveTabRequest {
  int windowId = 0;
  QString peerId;
  QString sessionId;
  WindowType type = WindowType::Unknown;

  bool operator==(const MoveTabRequest&) const = default;
  QJsonValue toWire() const;
  // Throws window_wire::ReadError with one or both of "Failed to parse window id '...': ..." and
  // "Failed to parse window type '...': ...".
  static MoveTabRequest fromWire(const QJsonValue& wire);
};

}  // namespace marovane::ui
