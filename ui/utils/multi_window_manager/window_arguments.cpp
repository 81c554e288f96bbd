#include "utils/multi_window_manager/window_arguments.h"

namespace marovane::ui {

SessionRequest newSessionCall(WindowType type, SessionRequest request) {
  request.type = windowTypeIndex(type);
  if (!request.password.isSet()) request.password = nullptr;
  request.forceRelay = request.forceRelay.value_or(false);
  if (request.loginMethod && request.loginMethod->isEmpty()) request.loginMethod.reset();
  return request;
}

SessionRequest terminalSessionCall(SessionRequest request) {
  request = newSessionCall(WindowType::Terminal, std::move(request));
  if (!request.isSharedPassword.isSet()) request.isSharedPassword = nullptr;
  if (!request.connToken.isSet()) request.connToken = nullptr;
  return request;
}

SessionRequest movedTabRequest(WindowType type, const QString& peerId, int tabWindowId, const QString& sessionId) {
  SessionRequest request;
  request.type = windowTypeIndex(type);
  request.id = peerId;
  request.tabWindowId = tabWindowId;
  request.sessionId = sessionId;
  return request;
}

SessionRequest monitorSessionRequest(int windowTypeIndex, const QString& peerId, int tabWindowId, int display,
                                     const std::vector<int>& displays, const std::optional<QRectF>& screenRect) {
  SessionRequest request;
  request.type = windowTypeIndex;
  request.id = peerId;
  request.tabWindowId = tabWindowId;
  request.display = display;
  request.displays = displays;
  request.screenRect = screenRect;
  return request;
}

std::vector<int> monitorDisplays(int display, int displayCount) {
  if (display != -1) return {display};
  std::vector<int> displays;
  for (int i = 0; i < displayCount; ++i) displays.push_back(i);
  return displays;
}

}  // namespace marovane::ui
