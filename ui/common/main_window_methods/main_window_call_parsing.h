#pragma once

#include <QJsonValue>
#include <QRectF>
#include <QString>
#include <optional>
#include <variant>

#include "consts/window_kinds.h"

namespace marovane::ui {

// "move_tab_to_new_window": "<window id>,<peer ID>,<session id>,<WindowType member name>".
struct MoveTabRequest {
  int windowId = 0;
  QString peerId;
  QString sessionId;
  WindowType type = WindowType::Unknown;
};
// The request, or the log lines of what did not parse (one or both of "Failed to parse window
// id '...': ..." and "Failed to parse window type '...': ...").
struct MoveTabParseFailure {
  QStringList logLines;
};
std::variant<MoveTabRequest, MoveTabParseFailure> parseMoveTabRequest(const QJsonValue& arguments);

// "open_monitor_session": the JSON text {"window_id", "peer_id", "display", "display_count",
// "window_type", "screen_rect"?}; none when it is not such a text.
struct OpenMonitorRequest {
  int windowId = 0;
  QString peerId;
  int display = 0;
  int displayCount = 0;
  int windowType = 0;
  std::optional<QRectF> screenRect;
};
std::optional<OpenMonitorRequest> parseOpenMonitorRequest(const QJsonValue& arguments);

// "remote_window_coords": the caller's window id as decimal text; none when it is not a number.
std::optional<int> parseWindowIdText(const QJsonValue& arguments);

// "show", "hide": the map {"id"}; none without an integer id.
std::optional<int> parseWindowIdMap(const QJsonValue& arguments);

}  // namespace marovane::ui
