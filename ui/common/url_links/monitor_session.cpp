#include "common/url_links/monitor_session.h"

#include <QList>
#include <cstdint>

#include "utils/multi_window_manager/multi_window_tasks.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/marovane_impl.h"
#include "models/state_global/state_global.h"
#include "utils/multi_window_manager/multi_window_plugin.h"
#include "window_methods/window_methods.h"

namespace marovane::ui {

namespace {

constexpr int kAllDisplays = -1;
constexpr int kMainWindowId = 0;

}  // namespace

void openMonitorInTheSameTab(bridge::MarovaneImpl& bridge, int index, SessionDisplaySwitch& session,
                             const PeerDisplays& peer, bool recordSelection, bool updateCursorPos) {
  if (recordSelection) session.recordChosenDisplay(index);
  QList<std::int32_t> displays;
  if (index == kAllDisplays) {
    for (int i = 0; i < peer.displayCount; ++i) displays.append(i);
  } else {
    displays.append(index);
  }
  if (peer.currentDisplay == kAllDisplays && displays.size() == 1) session.clearCurrentImage();
  runDetached(bridge.sessionSwitchDisplay(session.sessionId(), displays), "session_switch_display");
  session.switchToNewDisplay(index, updateCursorPos);
}

void openMonitorInNewTabOrWindow(WindowContext& context, int index, const QString& peerId, const PeerDisplays& peer,
                                 std::optional<QRectF> screenRect) {
  const int windowId = context.stateGlobal().windowId;
  const int windowType = windowTypeIndex(context.currentWindowType().value_or(WindowType::RemoteDesktop));
  const OpenMonitorRequest request{windowId, peerId, index, peer.displayCount, windowType, screenRect};
  const int from = context.currentWindowId().value_or(windowId);
  runDetached(window_methods::openMonitorSession(context.multiWindowPlugin(), from, kMainWindowId, request),
              "open_monitor_session");
}

QCoro::Task<void> sessionRefreshVideo(bridge::MarovaneImpl& bridge, bridge::SessionId sessionId, PeerDisplays peer) {
  if (peer.currentDisplay == kAllDisplays) {
    for (int display = 0; display < peer.displayCount; ++display) {
      QCoro::Task<void> refresh = bridge.sessionRefresh(sessionId, static_cast<std::size_t>(display));
      co_await std::move(refresh);
    }
  } else if (peer.currentDisplay >= 0) {
    QCoro::Task<void> refresh = bridge.sessionRefresh(sessionId, static_cast<std::size_t>(peer.currentDisplay));
    co_await std::move(refresh);
  }
}

}  // namespace marovane::ui
