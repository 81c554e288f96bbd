#pragma once

#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

#include "consts/window_kinds.h"

namespace marovane::ui {

// What a new session window is opened with; the optional members are written only when given.
struct NewSessionArguments {
  WindowType type = WindowType::Unknown;
  QString peerId;
  std::optional<QString> password;
  bool forceRelay = false;
  std::optional<QString> switchUuid;
  std::optional<bool> isRDP;
  std::optional<bool> isSharedPassword;
  std::optional<QString> connToken;
  QString loginMethod;
};

// The window-arguments JSON texts. Receivers read them by key, but the key order is fixed so
// that every window writes the same text for the same request.
QString newSessionArgumentsJson(const NewSessionArguments& args);
// A terminal always carries "isSharedPassword" and "connToken", null when not given.
QString terminalArgumentsJson(const NewSessionArguments& args);
QString movedTabArgumentsJson(WindowType type, const QString& peerId, int tabWindowId, const QString& sessionId);
QString monitorSessionArgumentsJson(int windowTypeIndex, const QString& peerId, int tabWindowId, int display,
                                    const std::vector<int>& displays, const std::optional<QRectF>& screenRect);

// Display -1 means every display of the peer.
std::vector<int> monitorDisplays(int display, int displayCount);

}  // namespace marovane::ui
