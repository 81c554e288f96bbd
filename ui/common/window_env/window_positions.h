#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

#include "consts/window_kinds.h"
#include "common/window_env/last_window_position.h"

namespace marovane::ui {

class WindowContext;
class WindowFrameHost;

// Restored remote and camera windows step by this per window id and per display.
inline constexpr double kNewWindowOffset = 30.0;

// "wm_", plus "incoming_" or "outgoing_" in a one-direction build, plus the kind's member name.
QString windowFrameKey(bool incomingOnly, bool outgoingOnly, WindowType type);
// 1280 × 720 for absent or out-of-range (below 1, above 6480) values.
QSizeF adjustRestoreMainWindowSize(std::optional<double> width, std::optional<double> height);
// The offset when the window overlaps a screen's visible frame by at least 10 × 10 (or, with
// no screens known, lies roughly inside 3840 × 3840); none centres the window.
std::optional<QPointF> adjustRestoreMainWindowOffset(std::optional<double> left, std::optional<double> top,
                                                     const QSizeF& size, const std::vector<QRectF>& screens);

// Saves the window's frame (debounced by 1 s) as a UI-only option and restores it when a window
// of the same kind opens. One per window.
class WindowPositions {
 public:
  WindowPositions(WindowContext& context, WindowFrameHost& host);

  QCoro::Task<void> saveWindowPosition(WindowType type, std::optional<int> windowId = std::nullopt, bool flush = false);
  QCoro::Task<void> restoreWindowPosition(WindowType type, std::optional<int> windowId = std::nullopt,
                                          std::optional<QString> peerId = std::nullopt,
                                          std::optional<int> display = std::nullopt);

  // Puts this window on the screen (a 600 × 400 frame 30 in from its corner), then into full
  // screen there 300 ms later; nothing when it is already full screen on that screen.
  QCoro::Task<void> tryMoveToScreenAndSetFullscreen(std::optional<QRectF> screenRect);
  // A session window's frame when a session arrives: full screen on the given screen, or the
  // restored frame when the window had no session before.
  QCoro::Task<void> setNewConnectWindowFrame(int windowId, QString peerId, int preSessionCount, WindowType type,
                                             std::optional<int> display, std::optional<QRectF> screenRect);

  // The peer IDs of this window's tabs joined by ","; set by session tab pages. Other windows
  // are asked "get_remote_list" instead.
  std::function<std::optional<QString>()> remoteList;

  bool savePending() const { return pending_; }

 private:
  QCoro::Task<void> saveActual(WindowType type, std::optional<int> windowId);
  QCoro::Task<void> saveSessionWindowPosition(WindowType type, int windowId, LastWindowPosition pos);
  QCoro::Task<std::optional<QString>> askRemoteList(int windowId);
  // The window's own frame, or that of another window the multi-window plug-in knows by id.
  std::shared_ptr<WindowFrameHost> hostFor(std::optional<int> windowId);
  bool isOwnWindow(std::optional<int> windowId) const;
  // Asks another window for "set_fullscreen" without waiting for it.
  void requestFullscreen(int windowId);
  void setPreFrame(WindowType type, LastWindowPosition& pos);
  // The option key of the kind's frame; nullopt (logged) when the core cannot answer.
  std::optional<QString> key(WindowType type);

  WindowContext& context_;
  WindowFrameHost& host_;
  std::optional<LastWindowPosition> last_;
  bool pending_ = false;
  // A newer debounce or a flush makes older scheduled saves stale.
  int generation_ = 0;
};

}  // namespace marovane::ui
