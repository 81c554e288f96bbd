#pragma once

#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

#include "consts/window_kinds.h"
#include "window_methods/window_methods.h"

namespace marovane::ui {

// The request as a new session of the kind sends it, to a new window or to a window of the kind:
// the kind's "type", "password" (null when not given) and "forceRelay" always written, and a
// "loginMethod" only when there is one. Every window writes the same text for the same request.
SessionRequest newSessionCall(WindowType type, SessionRequest request);
// A terminal also always writes "isSharedPassword" and "connToken", null when not given.
SessionRequest terminalSessionCall(SessionRequest request);
// A tab moved out of window `tabWindowId` keeps its session.
SessionRequest movedTabRequest(WindowType type, const QString& peerId, int tabWindowId, const QString& sessionId);
SessionRequest monitorSessionRequest(int windowTypeIndex, const QString& peerId, int tabWindowId, int display,
                                     const std::vector<int>& displays, const std::optional<QRectF>& screenRect);

// Display -1 means every display of the peer.
std::vector<int> monitorDisplays(int display, int displayCount);

}  // namespace marovane::ui
